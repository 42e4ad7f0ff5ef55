/*
 * Runs a test scan from the command line in one of two forms, chosen by the output file's
 * extension. Register binds resolution, colour, side and shading options. Validate picks BMP or
 * TIFF and refuses shading options for TIFF. Run fills CTesselSettings from the scanner and the
 * options. RunBitmap then drives a CScanningJob with a line counter on the error stream, while
 * RunTiff calls the capture routine. A ScanOperator exists for the length of Run and answers the
 * scanner's prompts at the terminal. Describe writes the result to the JSON and text output.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include "adjust/GetAdjustImage.h"
#include "app/Operator.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/TerminalPassword.h"
#include "cli/commands/CommandList.h"
#include "platform/Translate.h"
#include "scan/CScanningJob.h"
#include "scan/CTesselSettings.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The person at the terminal during a scan: prompts (set or remove the shading sheet) are
// printed, and on a terminal wait for Enter; nothing else is asked.
class ScanOperator final : public COperator {
public:
  // Registers itself as the current operator on construction and clears the registration on
  // destruction, so prompts come here only while this object lives; copying is deleted because a
  // copy would clear the same global registration.
  ScanOperator(std::ostream& err, bool interactive) : err_(err), interactive_(interactive) { SetOperator(this); }
  ~ScanOperator() override { SetOperator(nullptr); }
  ScanOperator(const ScanOperator&) = delete;
  ScanOperator& operator=(const ScanOperator&) = delete;

  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    // Prompts are serialised, so the text and the wait for Enter of two calls cannot interleave on
    // the error stream.
    std::lock_guard lock(mutex_);
    const std::string shown = Translate(text);
    const std::string title = Translate(caption);
    // The caption becomes a prefix only when it adds something: an empty caption, or one equal to
    // the text, prints the text alone.
    err_ << (title.empty() || title == shown ? shown : title + ": " + shown) << '\n';
    if (interactive_) {
      err_ << "Press Enter to go on. " << std::flush;
      std::string ignored;
      std::getline(std::cin, ignored);
    }
    // Whatever buttons are requested, the answer is always OK; off a terminal the prompt is
    // printed but nothing waits.
    return kIdOk;
  }
  void ProgressText(const std::string&) override {}
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

private:
  std::mutex mutex_;
  std::ostream& err_;
  bool interactive_;
};

// "Reading the page: N lines" redrawn in place on a terminal; nothing elsewhere.
class LineProgressLine {
public:
  LineProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
  ~LineProgressLine() { Finish(); }
  void Update(int64_t lines) {
    // Only a changed count is redrawn; the carriage return writes the new count over the old one
    // on the same line.
    if (!enabled_ || lines == last_) return;
    out_ << fmt::format("\rReading the page: {} lines", lines) << std::flush;
    last_ = lines;
  }
  void Finish() {
    // last_ of 0 or more means something was drawn, so the closing newline appears only after
    // output, and a second Finish (from the destructor) writes nothing.
    if (last_ >= 0) out_ << '\n' << std::flush;
    last_ = -1;
  }

private:
  std::ostream& out_;
  bool enabled_;
  int64_t last_ = -1;
};

// Each byte goes through unsigned char so that bytes above 127 do not reach tolower as negative
// values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A test scan: a bitmap through the Scanning dialog's worker (TestScan2), or a 16-bit TIFF
// through the capture routine (Test Scan), as the Tessel Setting dialog makes them.
class ScanCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand(
        "scan", "test scan of one page into a BMP (8 bits per sample) or a TIFF (16 bits per sample, simplex)");
    command->add_option("-o,--output", file_, "the image file, .bmp or .tif")->required()->type_name("FILE");
    command->add_option("--resolution", resolution_, "dots per inch")
        ->check(CLI::IsMember({100, 200, 300, 600}))
        ->default_val(300);
    CLI::Option* colour = command->add_flag("--color", colour_, "three samples per pixel");
    // gray_ is never read; gray follows from colour_ being false, and the flag only conflicts with
    // --color.
    command->add_flag("--gray", gray_, "one sample per pixel (the default)")->excludes(colour);
    command->add_option("--side", side_, "simplex or duplex")
        ->check(CLI::IsMember({"simplex", "duplex"}))
        ->default_val("simplex");
    command->add_option("--shading", shading_,
                        "none; scan (white and black references first); only (reference files, no image); hsot; "
                        "tencho")
        ->check(CLI::IsMember({"none", "scan", "only", "hsot", "tencho"}))
        ->default_val("none");
    return command;
  }

  void Validate() override {
    // The comparison ignores case, so "Page.TIF" gives ".tif" and selects the TIFF form.
    const std::string extension = Lower(std::filesystem::path(file_).extension().string());
    if (extension == ".bmp") tiff_ = false;
    else if (extension == ".tif" || extension == ".tiff") tiff_ = true;
    else throw CliUsageError("-o: the image file ends with .bmp or .tif");
    if (tiff_ && shading_ != "none")
      throw CliUsageError("--shading: the TIFF test scan takes no shading option; write a .bmp");
  }

  // The Test Scan button of the main menu is there from the factory level on.
  int RequiredLevel() const override { return kUserLevelFactory; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    ScanOperator op(context.Err(), IsTerminal(STDIN_FILENO));
    CTesselSettings settings;
    settings.InitFrom(scanner);
    settings.colour = colour_ ? CTesselSettings::kColour : CTesselSettings::kGray;
    // Maps the four resolutions that the option check allows onto indexes 0 to 3; for example, 600
    // gives 3.
    settings.resolutionIndex = resolution_ == 100 ? 0 : resolution_ == 200 ? 1 : resolution_ == 300 ? 2 : 3;
    // Duplex is index 0 and simplex is index 1.
    settings.sideIndex = side_ == "duplex" ? 0 : 1;
    settings.shadingOption = ShadingOption();
    if (tiff_) RunTiff(context, scanner, settings);
    else RunBitmap(context, scanner, settings);
  }

private:
  int ShadingOption() const {
    if (shading_ == "scan") return ScanningJobOptions::kScanWithShading;
    if (shading_ == "only") return ScanningJobOptions::kOnlyShadingData;
    if (shading_ == "hsot") return ScanningJobOptions::kHsotCorrection;
    if (shading_ == "tencho") return ScanningJobOptions::kTencho;
    return ScanningJobOptions::kNoOption;
  }

  void Describe(CliContext& context, const std::vector<std::string>& files, int width, int height) {
    nlohmann::json& json = context.Out().Json();
    json["file"] = file_;
    json["format"] = tiff_ ? "tiff" : "bmp";
    json["resolution"] = resolution_;
    json["color"] = colour_;
    json["side"] = side_;
    json["shading"] = shading_;
    if (width > 0) {
      json["width"] = width;
      json["height"] = height;
    }
    json["files"] = files;
    if (width > 0)
      context.Out().Line(fmt::format("Scanned {} x {} pixels ({}, {}, {} dpi) into {}", width, height,
                                     colour_ ? "color" : "gray", side_, resolution_, file_));
    for (const std::string& written : files)
      if (written != file_) context.Out().Line("Wrote " + written);
  }

  void RunBitmap(CliContext& context, CScannerKestrel& scanner, const CTesselSettings& settings) {
    // An empty result means the preparation declined to start, and the user gets only a generic
    // failure.
    std::optional<ScanningJobOptions> options = PrepareTestScan2(scanner, settings, file_);
    if (!options) throw CliFailure("The test scan was not started.");
    CScanningJob job(scanner, *options);
    LineProgressLine progress(context.Err(), context.ErrIsTerminal());
    // Only the line count is shown; the callback's second value is ignored.
    job.SetLineProgress([&](int64_t lines, int64_t) { progress.Update(lines); });
    const int result = job.Run();
    // Finished before any error is thrown, so the error message starts on a fresh line.
    progress.Finish();
    if (result != 0) throw CliFailure(job.ErrorText());
    Describe(context, job.FilesWritten(), job.ImageWidth(), job.ImageHeight());
  }

  void RunTiff(CliContext& context, CScannerKestrel& scanner, const CTesselSettings& settings) {
    // The capture reads the whole page at once; its TIFF holds both sides of the sensor.
    if (side_ == "duplex") throw CliFailure(Translate("Duplex is not support"));
    std::error_code ignored;
    // Any old file is removed first, so the existence check below shows whether this run wrote
    // one; a missing file is not an error here.
    std::filesystem::remove(file_, ignored);
    if (!RunTestScanTiff(scanner, settings, file_)) throw CliFailure("No image was written.");
    // The routine can report success without writing a file; the message names the setting that
    // causes this.
    if (!std::filesystem::exists(file_))
      throw CliFailure("No TIFF was written: the \"GetShadingImage\" value of section \"Scanner\" is 0.");
    // A width of 0 leaves the size out of the JSON and skips Describe's "Scanned" line, so RunTiff
    // prints its own summary.
    Describe(context, {file_}, 0, 0);
    context.Out().Line(fmt::format("Scanned into {} (16 bits per sample, {} dpi)", file_, resolution_));
  }

  std::string file_;
  int resolution_ = 300;
  bool colour_ = false;
  bool gray_ = false;
  std::string side_ = "simplex";
  std::string shading_ = "none";
  bool tiff_ = false;
};

}  // namespace

std::unique_ptr<CliCommand> MakeScanCommand() { return std::make_unique<ScanCommand>(); }
