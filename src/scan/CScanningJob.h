#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adjust/CSumBuf.h"

class CScanner;

// What the Scanning dialog is opened with.
struct ScanningJobOptions {
  // Shading options.
  static constexpr int kNoOption = 0;
  static constexpr int kScanWithShading = 11;
  static constexpr int kOnlyShadingData = 22;
  static constexpr int kHsotCorrection = 33;
  static constexpr int kTencho = 44;

  std::string path;        // the bitmap file
  int side = 1;            // 0 duplex, 1 simplex
  int colour = 1;          // 0 colour, 1 gray
  int resolution = 100;    // 100, 200, 300 or 600
  int shadingOption = kNoOption;
  // Set by TestScan2: only whole lines are asked of the page, not the window's length.
  bool lengthWaiver = true;
  // Where the shading reference text files go (empty: the current folder).
  std::filesystem::path referenceFolder;
};

// The worker of the Scanning dialog (TestScan2): the shading steps of the chosen option,
// one page scanned with the scan commands issued here (the stream's preset flag), the
// image built and saved as a bitmap. Operator prompts go through the operator interface;
// status texts and the lines read so far through the sinks.
class CScanningJob {
public:
  using StatusSink = std::function<void(const std::string& text)>;
  using LineProgress = std::function<void(int64_t lines, int64_t expected)>;

  CScanningJob(CScanner& scanner, ScanningJobOptions options) : scanner_(scanner), options_(std::move(options)) {}

  void SetStatusSink(StatusSink sink) { status_ = std::move(sink); }
  void SetLineProgress(LineProgress progress) { progress_ = std::move(progress); }

  // Runs the worker; 0 when it ended well, otherwise nonzero with ErrorText() saying why.
  int Run();
  const std::string& ErrorText() const { return errorText_; }

  const ScanningJobOptions& Options() const { return options_; }
  // The dialog's texts: "Color" / "Gray" and "Duplex" / "Simplex".
  std::string ColourText() const;
  std::string SideText() const;

  // Files written, in order (reference files and the bitmap).
  const std::vector<std::string>& FilesWritten() const { return files_; }
  // The saved bitmap's size (0 when none was saved).
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }

private:
  void Status(const std::string& text);
  void ShadingSteps();
  // Every reference read takes the dialog's resolution and colour.
  void ReferenceGeometry();
  void WhiteAndBlackReferences();
  void OnlyShadingData();
  void HsotSequence();
  void FixedAnalogValues();
  void ScanAndSave();
  void Prompt(const std::string& text, const std::string& caption);
  void Dump(const CSumBuf& values, const std::string& name);

  CScanner& scanner_;
  ScanningJobOptions options_;
  StatusSink status_;
  LineProgress progress_;
  std::string errorText_;
  std::vector<std::string> files_;
  CSumBuf sheetWhite_;
  CSumBuf plateWhite_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
};
