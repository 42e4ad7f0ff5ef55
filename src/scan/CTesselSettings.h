#pragma once
#include <array>
#include <optional>
#include <string>

#include "scan/CScanningJob.h"

class CScanner;

// The choices of the scan setting dialog ("Tessel Setting") and the two test scans it
// starts, without the widgets: the GUI dialog keeps one of these in step with its
// controls, the command line fills one from its options.
class CTesselSettings {
public:
  // Colour radio values.
  static constexpr int kColour = 0;
  static constexpr int kGray = 1;
  // The scanner's sensor types.
  static constexpr int kSheetFeedSensor = 16;
  static constexpr int kFlatbedSensor = 32;

  // The resolution list as the template gives it (the fifth item is one text).
  static constexpr std::array<const char*, 5> kResolutionItems = {"100", "200", "300", "600", "100,150,200,300,600"};
  // The side list, sorted as the combo box sorts it (the third item is one text).
  static constexpr std::array<const char*, 3> kSideItems = {"Duplex", "Simplex", "Simplex,Duplex"};
  // The shading radio buttons in the order they are checked for (first checked wins).
  static constexpr std::array<const char*, 5> kShadingItems = {"no option", "scan with shading",
                                                               "only get shading data", "HSOT Correction", "Tencho"};

  int colour = kColour;
  int resolutionIndex = -1;  // -1: nothing selected
  int sideIndex = -1;        // -1: nothing selected
  int shadingOption = ScanningJobOptions::kNoOption;

  // The dialog's state when it opens: the resolution entry of the scanner's x resolution
  // (200, 300, 600; anything else "100"), "Duplex" when the scanner scans both sides, the
  // colour of its samples per pixel. Without the sheet-feed sensor the side list is off and
  // the scanner's duplex setting is cleared.
  void InitFrom(CScanner& scanner);
  bool SideEnabled() const { return sideEnabled_; }

  // The resolution OK and Test Scan apply for a list position: the value the list shows;
  // the fifth entry keeps the resolution the scanner has. The flatbed sensor takes only
  // 150, 300 and 600 dpi (anything else becomes 600).
  static int AppliedResolution(int listPosition, int currentResolution, int sensorType);

  struct ApplyResult {
    bool resolutionChanged = false;
    bool sideChanged = false;
  };
  // Writes resolution, both-sides flag and colour into the scanner's setting record.
  ApplyResult Apply(CScanner& scanner) const;

  // TestScan2's reading of the lists: nothing with the message to show ("select side",
  // "invalid side", "select resolution", "invalid resolution") when they do not give a
  // side and a resolution.
  struct TestScan2Choice {
    int side = 1;
    int resolution = 100;
  };
  std::optional<TestScan2Choice> TestScan2Values(std::string& message) const;

private:
  bool sideEnabled_ = true;
};

// The "Test Scan" button: a 16-bit TIFF of the simplex page through the capture routine.
// "Duplex is not support" for a duplex choice; otherwise the file is asked for (default
// from and stored to "TesselFile") unless `path` gives it, and the capture runs; a command
// error is shown. Answers the path written, or nothing.
std::optional<std::string> RunTestScanTiff(CScanner& scanner, const CTesselSettings& settings,
                                           std::optional<std::string> path = std::nullopt);
// Its two halves, for a front end that runs the capture on a worker thread: everything up
// to the chosen path (nothing when a message was shown or the file dialog cancelled), and
// the capture itself (command errors are thrown).
std::optional<std::string> PrepareTestScanTiff(CScanner& scanner, const CTesselSettings& settings,
                                               std::optional<std::string> path = std::nullopt);
bool CaptureTestScanTiff(CScanner& scanner, const std::string& path);

// The "TestScan2" button up to the Scanning dialog: the settings applied, the bitmap file
// asked for (unless `path` gives it; default from and stored to "TesselFile"), the side and
// resolution read from the lists. Answers the options of the Scanning dialog, or nothing
// when a message was shown or the file dialog was cancelled.
std::optional<ScanningJobOptions> PrepareTestScan2(CScanner& scanner, const CTesselSettings& settings,
                                                   std::optional<std::string> path = std::nullopt);
