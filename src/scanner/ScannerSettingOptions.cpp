// The setting record and the persistent scanner options: loading, saving, resetting the
// record from the options and storing it back as options.
#include <algorithm>
#include <limits>

#include "scanner/CScanner.h"
#include "scanner/SettingPresets.h"

namespace {
constexpr uint16_t kDefaultBitsPerSample = 12;
constexpr uint16_t kDefaultSamplesPerPixel = 1;
// The feeder sensor format the record starts with.
constexpr uint8_t kDefaultSensorFormat = 16;
}  // namespace

void CScanner::LoadOptions() {
  SetOptionsSection(kDefaultSection);
  SerializeOptions(true);
}

void CScanner::SaveOptions() {
  SerializeOptions(false);
}

void CScanner::ResetSettingFromOptions() {
  tagSETTING& r = Record();
  r.xResolution = static_cast<uint16_t>(xResolution.GetValue());
  r.yResolution = static_cast<uint16_t>(yResolution.GetValue());
  r.width = windowWidthDefault;
  r.length = windowLengthDefault;
  // Bytes per line: the width rounded up to an even number (in 64 bits: no overflow).
  r.bytesPerLine = static_cast<int32_t>(
      std::min<int64_t>((int64_t{r.width} + 1) & ~int64_t{1}, std::numeric_limits<int32_t>::max() - 1));
  r.duplex = scanningSide;
  extras_.composition = compoDefaultValue;
  r.bitsPerSample = kDefaultBitsPerSample;
  r.samplesPerPixel = kDefaultSamplesPerPixel;
  r.left = 0;
  r.top = 0;
  r.singleColourFront = r.singleColourBack = 0;
  r.excludedColourFront = r.excludedColourBack = 0;
  extras_.sensorFormat = kDefaultSensorFormat;
}

void CScanner::ResetSettingFromOptions(CSetting& destination) const {
  destination.Record() = Record();
}

void CScanner::StoreSettingAsOptions() {
  const tagSETTING& r = Record();
  xResolution = r.xResolution;
  yResolution = r.yResolution;
  windowWidthDefault = r.width;
  windowLengthDefault = r.length;
  scanningSide = r.duplex;
  compoDefaultValue = extras_.composition;
  rgbDefaultValue = extras_.sensorFormat;
  SerializeOptions(false);
}

void CScanner::SelectModePreset(int32_t code) {
  ::SelectModePreset(*this, code);
}
