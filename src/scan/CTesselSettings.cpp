/*
 * Carries the scan setting dialog's list positions to and from the scanner's setting record, and
 * prepares and runs its two test scans. InitFrom turns the record into list indices and decides
 * whether the side list is enabled; Apply later writes the indices back, so InitFrom should run
 * first. Both test scans apply the settings to the scanner before anything else. They then get a
 * file name through ChooseImageFile, which remembers the last name under the TesselFile profile
 * entry.
 */
#include "scan/CTesselSettings.h"

#include "adjust/GetAdjustImage.h"
#include "app/KdvArchiveStore.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// These are the values of list positions 0 to 3. Position 4, the combined entry, has no value
// here.
constexpr int kShownResolutions[4] = {100, 200, 300, 600};

// The stored file name, the file dialog's answer, or the given path; nothing on Cancel.
std::optional<std::string> ChooseImageFile(std::optional<std::string> path, const char* extension,
                                           const char* filter) {
  CKdvArchiveString stored;
  // The stored name presets the file dialog.
  LoadArchiveString(stored, profile::kTesselFile);
  if (!path) {
    FileDialogRequest request;
    // A save dialog is shown, because the chosen file is one to be written.
    request.save = true;
    request.defaultExtension = extension;
    request.initialFile = stored.GetValue();
    request.filter = Translate(filter);
    path = TheOperator().ChooseFile(request);
    // On Cancel nothing is stored and no path is answered.
    if (!path) return std::nullopt;
  }
  // The path is stored whether the dialog chose it or the caller gave it.
  stored = *path;
  StoreArchiveString(stored);
  return path;
}

}  // namespace

void CTesselSettings::InitFrom(CScanner& scanner) {
  tagSETTING& r = scanner.Record();
  // Any resolution without a case selects position 0. For example, 150 dpi shows as "100".
  switch (r.xResolution) {
    case 200: resolutionIndex = 1; break;
    case 300: resolutionIndex = 2; break;
    case 600: resolutionIndex = 3; break;
    default: resolutionIndex = 0; break;
  }
  sideEnabled_ = scanner.Extras().sensorFormat == kSheetFeedSensor;
  // This clears the scanner's own record, not just the dialog's state.
  if (!sideEnabled_) r.duplex = 0;
  // Index 0 is "Duplex" because the list is sorted; any nonzero duplex value counts as both sides.
  sideIndex = r.duplex ? 0 : 1;
  // Any sample count other than 3 selects gray.
  colour = r.samplesPerPixel == 3 ? kColour : kGray;
}

int CTesselSettings::AppliedResolution(int listPosition, int currentResolution, int sensorType) {
  // Position 4 or -1 keeps the current resolution, for example 150. On the flatbed sensor,
  // position 0 (100) becomes 600, while a kept 150 passes through.
  int resolution = listPosition >= 0 && listPosition < 4 ? kShownResolutions[listPosition] : currentResolution;
  if (sensorType == kFlatbedSensor && resolution != 150 && resolution != 300 && resolution != 600) resolution = 600;
  return resolution;
}

CTesselSettings::ApplyResult CTesselSettings::Apply(CScanner& scanner) const {
  tagSETTING& r = scanner.Record();
  ApplyResult result;
  // The x resolution alone decides, and the y resolution is then set to the same value.
  const int resolution = AppliedResolution(resolutionIndex, r.xResolution, scanner.Extras().sensorFormat);
  result.resolutionChanged = resolution != r.xResolution;
  r.xResolution = r.yResolution = static_cast<uint16_t>(resolution);
  // When the side list is disabled or nothing is selected, duplex keeps its current value.
  if (sideEnabled_ && (sideIndex == 0 || sideIndex == 1)) {
    const int32_t duplex = sideIndex == 0 ? 1 : 0;
    // The comparison is made on 0 or 1, so a stored duplex of, say, 2 equals the Duplex choice.
    result.sideChanged = duplex != (r.duplex ? 1 : 0);
    r.duplex = duplex;
  }
  // Any colour value other than kColour writes one sample per pixel.
  r.samplesPerPixel = colour == kColour ? 3 : 1;
  return result;
}

std::optional<CTesselSettings::TestScan2Choice> CTesselSettings::TestScan2Values(std::string& message) const {
  TestScan2Choice choice;
  // The side is checked before the resolution, so when both are bad the side message is the one
  // shown.
  if (sideIndex < 0) {
    message = "select side";
    return std::nullopt;
  }
  if (sideIndex > 1) {
    message = "invalid side";
    return std::nullopt;
  }
  choice.side = sideIndex == 0 ? 0 : 1;
  if (resolutionIndex < 0) {
    message = "select resolution";
    return std::nullopt;
  }
  // Position 4 is refused here as invalid, whereas AppliedResolution keeps the scanner's
  // resolution for it.
  if (resolutionIndex > 3) {
    message = "invalid resolution";
    return std::nullopt;
  }
  choice.resolution = kShownResolutions[resolutionIndex];
  return choice;
}

std::optional<std::string> PrepareTestScanTiff(CScanner& scanner, const CTesselSettings& settings,
                                               std::optional<std::string> path) {
  // The result is ignored. The resolution and colour stay applied to the scanner even when the
  // duplex check below refuses.
  settings.Apply(scanner);
  if (scanner.Record().duplex) {
    TheOperator().MessageBox(Translate("Duplex is not support"), "", kMbOk);
    return std::nullopt;
  }
  scanner.Record().duplex = 0;
  return ChooseImageFile(std::move(path), "tif", "Tiff File(*.TIF)|*.tif|All Files(*.*)|*.*||");
}

bool CaptureTestScanTiff(CScanner& scanner, const std::string& path) { return GetAdjustImage(scanner, path); }

std::optional<std::string> RunTestScanTiff(CScanner& scanner, const CTesselSettings& settings,
                                           std::optional<std::string> path) {
  path = PrepareTestScanTiff(scanner, settings, std::move(path));
  if (!path) return std::nullopt;
  try {
    // A false answer from the capture gives nothing, without a message from this function.
    if (!CaptureTestScanTiff(scanner, *path)) return std::nullopt;
  } catch (const CCmdError& error) {
    TheOperator().MessageBox(error.GetErrorText(), "", kMbOk | kMbIconError);
    return std::nullopt;
  }
  return path;
}

std::optional<ScanningJobOptions> PrepareTestScan2(CScanner& scanner, const CTesselSettings& settings,
                                                   std::optional<std::string> path) {
  settings.Apply(scanner);
  // The file is chosen and stored before the lists are checked, so a bad selection still leaves
  // the new name stored.
  path = ChooseImageFile(std::move(path), "bmp", "Bmp File(*.bmp)|*.bmp|All Files(*.*)|*.*||");
  if (!path) return std::nullopt;
  ScanningJobOptions options;
  options.path = *path;
  options.colour = settings.colour;
  options.shadingOption = settings.shadingOption;
  options.lengthWaiver = true;
  std::string message;
  const std::optional<CTesselSettings::TestScan2Choice> choice = settings.TestScan2Values(message);
  if (!choice) {
    TheOperator().MessageBox(Translate(message), "", kMbOk);
    return std::nullopt;
  }
  options.side = choice->side;
  options.resolution = choice->resolution;
  return options;
}
