#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adjust/CSumBuf.h"
#include "adjust/ReferenceLightRecord.h"
#include "scan/tagSETTING.h"

class CScanner;

// The menu's light adjustment: for the gray, colour and red-emphasis modes the lamp and
// analog adjustment, dark and white references of a held sheet in two positions, their
// ratio (1/4096) per pixel as "DokotaiRaw.dat" and, smoothed, as "Dokotai.dat", which is
// then written into the scanner's flash (the scanner restarts into its boot firmware for
// that). Progress texts go to the operator. Runs on the caller's thread; every failure is
// a CCmdError ("No paper" when the sheet cannot be held).
class CReferenceLightAdjustment {
public:
  struct Mode {
    const char* name;
    int colourMode;
    int singleColour;
    int excludedColour;
  };
  static constexpr std::array<Mode, 3> kModes{{{"Gray", 1, 0, 0}, {"Color", 3, 0, 0}, {"RedEmpha", 1, 0, 1}}};
  static constexpr std::array<int, 2> kResolutions{300, 600};
  static constexpr int kSheetMoveTries = 3;
  static constexpr uint8_t kHoldPosition = 5;
  static constexpr uint8_t kSecondPosition = 4;

  // The files go into folder (the temporary folder when empty).
  explicit CReferenceLightAdjustment(CScanner& scanner, std::filesystem::path folder = {});

  // Measures, writes both files and sends "Dokotai.dat" to the scanner.
  void ReferenceLightAdjustment();

  // The steps, for callers that want them one at a time.
  void MeasureSheet();
  void BuildRecords();
  void WriteFiles();

  std::string RawFilePath() const { return (folder_ / "DokotaiRaw.dat").string(); }
  std::string FilePath() const { return (folder_ / "Dokotai.dat").string(); }
  const std::vector<ReferenceLightRecord>& FirstList() const { return firstList_; }
  const std::vector<ReferenceLightRecord>& SecondList() const { return secondList_; }

  // The ratio of two list records split into its front and back parts (each plane's part,
  // pixel order reversed, joined in plane order).
  static std::pair<std::vector<uint32_t>, std::vector<uint32_t>> RatioParts(const ReferenceLightRecord& first,
                                                                           const ReferenceLightRecord& second);

private:
  struct ModeData {
    tagSETTING snapshot{};
    CSumBuf dark;
    CSumBuf firstWhite;
    CSumBuf secondWhite;
  };

  void HoldSheet();
  void SetMode(const Mode& mode, int resolution);
  ReferenceLightRecord MakeRecord(const Mode& mode, const ModeData& data, const CSumBuf& white, int resolution);
  uint32_t EffectiveWidth(int resolution);

  CScanner& scanner_;
  std::filesystem::path folder_;
  std::array<ModeData, 3> modes_{};
  std::vector<ReferenceLightRecord> firstList_;
  std::vector<ReferenceLightRecord> secondList_;
};

// The procedure as the adjustment steps call it.
bool ReferenceLightAdjustment(CScanner& scanner);
