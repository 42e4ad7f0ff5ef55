/*
 * Measures a held sheet for each of the three modes in kModes and turns the result into the two
 * reference-light files. MeasureSheet fills modes_ with each mode's adjusted setting snapshot, its
 * dark profile and two dark-subtracted white profiles taken at two sheet positions. BuildRecords
 * resamples those profiles into firstList_ and secondList_ for every resolution. WriteFiles
 * divides the two lists pair by pair and writes the raw and smoothed ratios. The steps must run in
 * that order, because each one reads only what the step before left in the members.
 */
#include "adjust/CReferenceLightAdjustment.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adjust/CAdjustReader.h"
#include "adjust/CAnaproAdjustment.h"
#include "adjust/CGaussianSmoother.h"
#include "adjust/ProfileResample.h"
#include "adjust/ReferenceLightFile.h"
#include "adjust/ShadingMath.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "firmware/WriteAdjustDataToScanner.h"
#include "platform/ProcessPaths.h"
#include "platform/Translate.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// kColourMode is the colourMode value whose lines hold three planes one after another. The scan
// kinds are applied before the dark and white reads, and the read counts set how many profiles are
// summed per mode.
constexpr int kFeederFormat = 16;
constexpr int kColourMode = 3;
constexpr int32_t kDarkScanKind = 255;
constexpr int32_t kWhiteScanKind = 254;
constexpr int kDarkReads = 4;
constexpr int kFirstWhiteReads = 4;
constexpr int kSecondWhiteReads = 10;
constexpr uint32_t kRatioUnit = 4096;
// What a record that cannot be stored fails with.
constexpr uint32_t kRecordStoreError = 8;

// Sums a read into the running total. The first read is copied whole; later ones are added element
// by element over the shorter length, and their line counts are added too, so Normalize averages
// over every read. Four reads of 3 lines each, for example, leave a line count of 12.
void AddInto(CSumBuf& sum, const CSumBuf& profile) {
  if (sum.IsEmpty()) {
    sum = profile;
    return;
  }
  const size_t n = std::min(sum.GetSize(), profile.GetSize());
  for (size_t i = 0; i < n; ++i) sum[i] += profile[i];
  sum.SetLineCount(sum.GetLineCount() + profile.GetLineCount());
}

std::vector<uint32_t> ToVector(const CSumBuf& b) { return {b.Values().begin(), b.Values().end()}; }

}  // namespace

CReferenceLightAdjustment::CReferenceLightAdjustment(CScanner& scanner, std::filesystem::path folder)
    : scanner_(scanner), folder_(folder.empty() ? TempFolder() : std::move(folder)) {}

// Moves the sheet to kHoldPosition, trying up to kSheetMoveTries times. Each CCmdError is logged
// with its attempt number, and only after the last attempt does the call throw "No paper". Other
// exceptions pass through at once.
void CReferenceLightAdjustment::HoldSheet() {
  for (int attempt = 1; attempt <= kSheetMoveTries; ++attempt) {
    try {
      scanner_.ObjectPosition(kHoldPosition);
      return;
    } catch (const CCmdError& error) {
      WriteLog("Object position %d failed (%d): %s\n", kHoldPosition, attempt, error.GetErrorText().c_str());
    }
  }
  throw CCmdError(Translate("No paper"));
}

// Every read of a mode needs the feeder format and the same resolution on both axes; the mode's
// colour fields pick the planes.
void CReferenceLightAdjustment::SetMode(const Mode& mode, int resolution) {
  scanner_.Extras().sensorFormat = kFeederFormat;
  scanner_.CSetting::Apply(kSetXResolution, resolution);
  scanner_.CSetting::Apply(kSetYResolution, resolution);
  scanner_.CSetting::Apply(kSetSamplesPerPixel, mode.colourMode);
  scanner_.CSetting::Apply(kSetSingleColour, mode.singleColour);
  scanner_.CSetting::Apply(kSetExcludedColour, mode.excludedColour);
}

void CReferenceLightAdjustment::MeasureSheet() {
  CAdjustReader reader(scanner_);
  // Duplex is applied once, before the sheet is held, and stays on for every read of both passes.
  scanner_.CSetting::Apply(kSetDuplex, 1);
  HoldSheet();
  for (size_t m = 0; m < kModes.size(); ++m) {
    ModeData& data = modes_[m];
    // All measuring is done at the first resolution; MakeRecord later resamples the profiles to
    // each resolution's width. The snapshot is taken after the lamp adjustment so that the second
    // pass can repeat its gains, offsets and LEDs.
    SetMode(kModes[m], kResolutions[0]);
    CAnaproAdjustment(scanner_).AdjustLampAnapro();
    data.snapshot = scanner_.Record();

    scanner_.CSetting::Apply(kSetScanKind, kDarkScanKind);
    // The dark reads all go into the same buffer, which is later subtracted from both white sums
    // of this mode.
    for (int i = 0; i < kDarkReads; ++i) reader.ReadScanProfile(data.dark);

    scanner_.CSetting::Apply(kSetScanKind, kWhiteScanKind);
    CSumBuf sum;
    for (int i = 0; i < kFirstWhiteReads; ++i) {
      CSumBuf profile;
      reader.ReadScanLineSetting(profile);
      AddInto(sum, profile);
    }
    // After Normalize the summed reads are a one-line average, so the dark profile is subtracted
    // at the level of a single line.
    sum.Normalize();
    data.firstWhite = SubtractDark(sum, data.dark);
  }

  // The sheet moves to the second position only once; every mode is then read there without a new
  // lamp adjustment.
  scanner_.ObjectPosition(kSecondPosition);
  for (size_t m = 0; m < kModes.size(); ++m) {
    ModeData& data = modes_[m];
    SetMode(kModes[m], kResolutions[0]);
    // The snapshot's gains, offsets and LED values are copied back after SetMode, so the second
    // white is read under the same light settings as the first.
    tagSETTING& r = scanner_.Record();
    std::memcpy(r.gain, data.snapshot.gain, sizeof r.gain);
    std::memcpy(r.offset, data.snapshot.offset, sizeof r.offset);
    std::copy(std::begin(data.snapshot.frontLed), std::end(data.snapshot.frontLed), r.frontLed);
    std::copy(std::begin(data.snapshot.backLed), std::end(data.snapshot.backLed), r.backLed);

    scanner_.CSetting::Apply(kSetScanKind, kWhiteScanKind);
    CSumBuf sum;
    // Ten reads are taken here against four at the first position; Normalize evens out the
    // different counts.
    for (int i = 0; i < kSecondWhiteReads; ++i) {
      CSumBuf profile;
      reader.ReadScanProfile(profile);
      AddInto(sum, profile);
    }
    sum.Normalize();
    data.secondWhite = SubtractDark(sum, data.dark);
  }
}

// Asks GetMaxWidth at the given resolution by swapping that resolution into the record's x
// resolution for the call and restoring the old value afterwards. A negative width answers 0.
uint32_t CReferenceLightAdjustment::EffectiveWidth(int resolution) {
  tagSETTING& r = scanner_.Record();
  const uint16_t x = r.xResolution;
  r.xResolution = static_cast<uint16_t>(resolution);
  const int32_t width = scanner_.GetMaxWidth();
  r.xResolution = x;
  return static_cast<uint32_t>(std::max(width, 0));
}

ReferenceLightRecord CReferenceLightAdjustment::MakeRecord(const Mode& mode, const ModeData& data,
                                                           const CSumBuf& white, int resolution) {
  ReferenceLightRecord record;
  record.colourMode = static_cast<uint16_t>(mode.colourMode);
  record.pixelCount = EffectiveWidth(resolution);
  record.resolution = static_cast<uint16_t>(resolution);
  record.singleColour = static_cast<uint8_t>(mode.singleColour);
  record.excludedColour = static_cast<uint8_t>(mode.excludedColour);
  record.snapshot = data.snapshot;

  std::vector<CSumBuf> planes;
  // A colour line holds its three planes one after another, so it is cut into thirds; every other
  // mode is a single plane.
  if (mode.colourMode == kColourMode) {
    for (const CSumBuf& plane : white.SplitThirds()) planes.push_back(plane);
  } else {
    planes.push_back(white);
  }
  for (const CSumBuf& plane : planes) {
    // Each side is resampled to pixelCount values and the back is reversed, so each plane adds 2 ×
    // pixelCount values. A colour record of width 5000 therefore holds 30000 values.
    const auto [front, back] = plane.SplitHalves();
    const std::vector<uint32_t> f = ResampleProfile(ToVector(front), record.pixelCount);
    std::vector<uint32_t> b = ResampleProfile(ToVector(back), record.pixelCount);
    std::reverse(b.begin(), b.end());
    record.data.insert(record.data.end(), f.begin(), f.end());
    record.data.insert(record.data.end(), b.begin(), b.end());
  }
  return record;
}

void CReferenceLightAdjustment::BuildRecords() {
  firstList_.clear();
  secondList_.clear();
  try {
    // Resolution is the outer loop and mode the inner one, so both lists hold 300 Gray, Color,
    // RedEmpha, then the same three at 600. Index i of one list pairs with index i of the other.
    for (int resolution : kResolutions) {
      for (size_t m = 0; m < kModes.size(); ++m) {
        firstList_.push_back(MakeRecord(kModes[m], modes_[m], modes_[m].firstWhite, resolution));
        secondList_.push_back(MakeRecord(kModes[m], modes_[m], modes_[m].secondWhite, resolution));
      }
    }
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes a CCmdError with kRecordStoreError, so it reaches callers as a
    // CCmdError like the other failures.
    throw CCmdError(kRecordStoreError);
  }
}

std::pair<std::vector<uint32_t>, std::vector<uint32_t>> CReferenceLightAdjustment::RatioParts(
    const ReferenceLightRecord& first, const ReferenceLightRecord& second) {
  // Each value is first × kRatioUnit / second, computed in 64 bits and capped at UINT32_MAX; a
  // zero or missing divisor leaves the product undivided. For example, first 2000 and second 4000
  // give 2000 × 4096 / 4000 = 2048.
  std::vector<uint32_t> ratio(first.data.size());
  for (size_t i = 0; i < ratio.size(); ++i) {
    const uint64_t product = uint64_t{first.data[i]} * kRatioUnit;
    const uint32_t divisor = i < second.data.size() ? second.data[i] : 0;
    ratio[i] = static_cast<uint32_t>(std::min<uint64_t>(divisor == 0 ? product : product / divisor, UINT32_MAX));
  }
  // Each plane holds pixelCount front values, then pixelCount back values.
  const size_t count = first.pixelCount;
  std::vector<uint32_t> front;
  std::vector<uint32_t> back;
  // Only whole planes are taken: a remainder shorter than two pixel counts is dropped, and a pixel
  // count of 0 gives two empty parts. Each plane's front and back are copied reversed, which
  // returns the back, already reversed in MakeRecord, to its resampled order.
  for (size_t at = 0; count != 0 && at + 2 * count <= ratio.size(); at += 2 * count) {
    const auto planeFront = ratio.begin() + static_cast<long>(at);
    const auto planeBack = planeFront + static_cast<long>(count);
    front.insert(front.end(), std::make_reverse_iterator(planeBack), std::make_reverse_iterator(planeFront));
    back.insert(back.end(), std::make_reverse_iterator(planeBack + static_cast<long>(count)),
                std::make_reverse_iterator(planeBack));
  }
  return {std::move(front), std::move(back)};
}

void CReferenceLightAdjustment::WriteFiles() {
  std::vector<ReferenceLightRecord> raw;
  std::vector<ReferenceLightRecord> smoothed;
  CGaussianSmoother smoother;
  // Pairs run up to the end of the shorter list. Each pair yields a side 0 record from the front
  // part and a side 1 record from the back part.
  for (size_t i = 0; i < firstList_.size() && i < secondList_.size(); ++i) {
    const ReferenceLightRecord& first = firstList_[i];
    auto [front, back] = RatioParts(first, secondList_[i]);
    uint16_t side = 0;
    for (std::vector<uint32_t>* part : {&front, &back}) {
      ReferenceLightRecord record;
      record.side = side++;
      record.colourMode = first.colourMode;
      record.value = kRatioUnit;
      record.pixelCount = first.pixelCount;
      record.dataSize1 = record.dataSize2 = static_cast<uint32_t>(part->size() * 2);
      record.resolution = first.resolution;
      record.singleColour = first.singleColour;
      record.excludedColour = first.excludedColour;
      record.data = *part;
      // The record is copied into raw before its data is replaced, so the raw file keeps the
      // unsmoothed ratio with flag left at its default.
      raw.push_back(record);

      // Kernels are rebuilt for each part's length before that part is smoothed at the record's
      // resolution; the smoothed copy is marked with flag 1.
      smoother.BuildKernels(part->size());
      record.data = smoother.Smooth(*part, first.resolution);
      record.flag = 1;
      smoothed.push_back(std::move(record));
    }
  }
  // Both files hold the same records in the same order and differ only in data and flag.
  WriteReferenceLightFile(RawFilePath(), raw);
  WriteReferenceLightFile(FilePath(), smoothed);
}

void CReferenceLightAdjustment::ReferenceLightAdjustment() {
  TheOperator().ProgressText(Translate("Dokotai Adjustment ..."));
  MeasureSheet();
  BuildRecords();
  WriteFiles();
  // Only the smoothed file goes to the scanner, together with the scanner's flash map. The
  // completed text is shown only when no step threw.
  WriteAdjustDataToScanner(scanner_, FilePath(), scanner_.GetFlashMap());
  TheOperator().ProgressText(Translate("Dokotai Adjustment Completed"));
}

// Answers true whenever it returns; every failure leaves as an exception instead.
bool ReferenceLightAdjustment(CScanner& scanner) {
  CReferenceLightAdjustment(scanner).ReferenceLightAdjustment();
  return true;
}
