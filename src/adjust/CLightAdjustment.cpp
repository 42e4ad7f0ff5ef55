/*
 * Adjusts the LED drive levels in the scanner's setting record. LEDAdjustment zeroes the offsets,
 * loads default gains, runs the offset step, measures the black and saturation levels, turns them
 * into per-row targets and then runs SearchLED for each LED row, keeping the results in the
 * extras' adjusted LEDs. LightAdjustment is the single correction instead: GetLevel measures
 * saturation, colour maximum and current levels, and each LED is scaled to its target. The black
 * levels that MeasureBlackLevel leaves in blackFront_ and blackBack_ feed SearchLED, and the
 * targets in rows_ must be set before the search.
 */
#include "adjust/CLightAdjustment.h"

#include <algorithm>
#include <cstdlib>

#include "adjust/AnalogChannels.h"
#include "adjust/CAdjustReader.h"
#include "adjust/CAnaproAdjustment.h"
#include "adjust/ScannerSettingValue.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "platform/Translate.h"
#include "adjust/ShadingMath.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// Scan kinds written to the record to choose which kind of read follows.
constexpr int32_t kLedScanKind = 253;
constexpr int32_t kLightScanKind = 254;
constexpr int32_t kDarkScanKind = 255;
constexpr int kColourMode = 3;
constexpr int kGrayMode = 1;


// Puts the colour mode back when a level read ends, also on failure.
class ColourModeGuard {
public:
  // Saves samplesPerPixel and restores it in the destructor, so the mode GetLevel forces does not
  // outlive the call, even when a read throws. Copying is deleted so the value is restored only
  // once.
  explicit ColourModeGuard(CScanner& scanner) : scanner_(scanner), saved_(scanner.Record().samplesPerPixel) {}
  ~ColourModeGuard() { scanner_.Record().samplesPerPixel = saved_; }
  ColourModeGuard(const ColourModeGuard&) = delete;
  ColourModeGuard& operator=(const ColourModeGuard&) = delete;

private:
  CScanner& scanner_;
  uint16_t saved_;
};

// Clamping happens before the narrowing, so an out-of-range result ends at 0 or kLedMax instead of
// wrapping.
uint16_t LimitLed(long value) { return static_cast<uint16_t>(std::clamp(value, 0L, long{analog::kLedMax})); }

// target × led / level, the LED left alone when the level is 0.
uint16_t ProportionalLed(uint32_t target, uint16_t led, uint32_t level) {
  if (level == 0) return led;
  // The product is formed in 64 bits; target 1800, LED 800 and level 1200 give 1200.
  return LimitLed(static_cast<long>(uint64_t{target} * led / level));
}

}  // namespace

std::pair<CSumBuf, CSumBuf> CLightAdjustment::SidesOf(const CSumBuf& profile) const {
  return SplitProfileBySide(profile, scanner_.Record().samplesPerPixel == kColourMode);
}

// Writes the record fields directly instead of through Apply, and reads start at the left and top
// edge.
void CLightAdjustment::SetSearchGeometry() {
  tagSETTING& r = scanner_.Record();
  r.scanKind = kLedScanKind;
  r.duplex = scanner_.Extras().sensorFormat == analog::kFeederFormat ? 1 : 0;
  r.bitsPerSample = 12;
  r.width = CAdjustReader::FullLineWidth(scanner_);
  r.length = CAdjustReader::kProfileLines;
  r.left = 0;
  r.top = 0;
}

// Zero entries are skipped, so a LED switched off for this row's search does not overwrite a value
// kept from an earlier row.
void CLightAdjustment::KeepAdjustedLeds() {
  const tagSETTING& r = scanner_.Record();
  SettingExtras& extras = scanner_.Extras();
  for (int i = 0; i < tagSETTING::kLedCount; ++i) {
    if (r.frontLed[i] != 0) extras.adjustedFrontLed[i] = r.frontLed[i];
    if (r.backLed[i] != 0) extras.adjustedBackLed[i] = r.backLed[i];
  }
}

void CLightAdjustment::LEDAdjustment() {
  // The flatbed sensor has no LED search, so the record is left untouched.
  if (scanner_.Extras().sensorFormat == analog::kFlatbedFormat) return;
  SetSearchGeometry();
  // Every channel starts with offset 0, gain 1 and all LEDs off before the default gains of the
  // settings are set (fallback 1).
  for (int channel = 0; channel < analog::kChannels; ++channel) analog::SetChannelOffset(scanner_, channel, 0);
  for (int channel = 0; channel < analog::kChannels; ++channel) analog::SetChannelGain(scanner_, channel, 1);
  analog::SetAllLeds(scanner_, 0);
  scanner_.CSetting::Apply(kSetSingleColour, 0);
  scanner_.CSetting::Apply(kSetExcludedColour, 0);

  analog::SetChannelGain(scanner_, analog::kFrontAndFBRed, ReadScannerSettingValue("FrontFBRedDefaultGain", 1));
  analog::SetChannelGain(scanner_, analog::kBackAndFBBlueGrayEven,
                         ReadScannerSettingValue("BackFBBlueGrayEvenDefaultGain", 1));
  analog::SetChannelGain(scanner_, analog::kFBGreenGrayOdd, ReadScannerSettingValue("FBGreenGrayOddDefaultGain", 1));

  // The offset step runs first, and its resulting offsets for the two side channels are the ones
  // the black level is measured with.
  CAnaproAdjustment(scanner_).AnaproOffsetStep();
  MeasureBlackLevel(analog::ChannelOffset(scanner_, analog::kFrontAndFBRed),
                    analog::ChannelOffset(scanner_, analog::kBackAndFBBlueGrayEven));

  TheOperator().ProgressText(Translate("LED Adjustment..."));
  const auto [saturateFront, saturateBack] = MeasureSaturateLevel();
  WriteLog("Resolution = %d\r\n", scanner_.Record().xResolution);
  WriteLog("SaturateLevel : Front = %d, Back = %d\n", static_cast<int>(saturateFront),
           static_cast<int>(saturateBack));

  const int colourMode = scanner_.Record().samplesPerPixel;
  const int marker = analog::ModeMarkerFor(colourMode);
  int targetFront = colourMode;
  int targetBack = colourMode;
  // Marker 2 gives saturation × rate / 100 × 0.5 / 3, so 3600 at 80 % gives 480; marker 5 gives
  // saturation × rate / 100 × 0.5, so 3600 at 100 % gives 1800.
  if (marker == 2) {
    targetFront = static_cast<int>(saturateFront * ReadScannerSettingValue("SensorSaturateRateGrayFront", 80) / 100.0 *
                                   0.5 / 3);
    targetBack = static_cast<int>(saturateBack * ReadScannerSettingValue("SensorSaturateRateGrayBack", 80) / 100.0 *
                                  0.5 / 3);
  } else if (marker == 5) {
    targetFront =
        static_cast<int>(saturateFront * ReadScannerSettingValue("SensorSaturateRateColorFront", 100) / 100.0 * 0.5);
    targetBack =
        static_cast<int>(saturateBack * ReadScannerSettingValue("SensorSaturateRateColorBack", 100) / 100.0 * 0.5);
  }
  // In gray, the red rows get a third of the target, green the full target and blue 1; in colour,
  // all six rows get the full target.
  const bool gray = colourMode == kGrayMode;
  const int d = gray ? 3 : 1;
  for (int row : {CLEDAdjustment::kRed, CLEDAdjustment::kOppositeRed})
    rows_.SetTargets(row, targetFront / d, targetBack / d);
  for (int row : {CLEDAdjustment::kGreen, CLEDAdjustment::kOppositeGreen})
    rows_.SetTargets(row, targetFront, targetBack);
  for (int row : {CLEDAdjustment::kBlue, CLEDAdjustment::kOppositeBlue})
    rows_.SetTargets(row, gray ? 1 : targetFront, gray ? 1 : targetBack);

  // Rows run from opposite blue down to red, and before each row all LEDs and colour selections
  // are reset, so only that row's two LEDs are lit during its search.
  for (int row = CLEDAdjustment::kRows - 1; row >= 0; --row) {
    analog::SetAllLeds(scanner_, 0);
    scanner_.CSetting::Apply(kSetSingleColour, 0);
    scanner_.CSetting::Apply(kSetExcludedColour, 0);
    SearchLED(rows_.GetFrontTarget(row), rows_.GetBackTarget(row), rows_.GetFrontSettingNumber(row),
              rows_.GetBackSettingNumber(row));
    KeepAdjustedLeds();
  }
}

// All LEDs at full drive; the weakest column (the minimum) of each half is taken as that side's
// saturation, and the LEDs are switched off again afterwards.
std::pair<uint32_t, uint32_t> CLightAdjustment::MeasureSaturateLevel() {
  analog::SetAllLeds(scanner_, analog::kLedMax);
  scanner_.Record().scanKind = kLedScanKind;
  CSumBuf profile;
  CAdjustReader(scanner_).ReadAdjustLine(profile, true, 0);
  const auto [front, back] = profile.SplitHalves();
  const uint32_t saturateFront = front.Min().value;
  const uint32_t saturateBack = back.Min().value;
  WriteLog("Sensor Saturate Level Front = %d\n", static_cast<int>(saturateFront));
  WriteLog("Sensor Saturate Level Back = %d\n", static_cast<int>(saturateBack));
  analog::SetAllLeds(scanner_, 0);
  return {saturateFront, saturateBack};
}

// Reads with the LEDs as they stand (off, when called from LEDAdjustment), and takes the lowest
// column of each half as that side's black level.
void CLightAdjustment::MeasureBlackLevel(int frontOffset, int backOffset) {
  analog::SetChannelOffset(scanner_, analog::kFrontAndFBRed, frontOffset);
  analog::SetChannelOffset(scanner_, analog::kBackAndFBBlueGrayEven, backOffset);
  CSumBuf profile;
  CAdjustReader(scanner_).ReadAdjustLine(profile, true, 0);
  const auto [front, back] = profile.SplitHalves();
  blackFront_ = front.Min().value;
  blackBack_ = back.Min().value;
}

// The two sides are searched together, one read per pass, and a side that is done keeps its last
// level. The first pass only estimates: level = start × target / (max − black), so start 200,
// target 1000 and a reading 500 above black give 400, capped at kLedMax. A step setting below 1
// falls back to 16.
void CLightAdjustment::SearchLED(int frontTarget, int backTarget, int frontSetting, int backSetting) {
  struct Side {
    long start;
    long level;
    long black;
    long target;
    long step;
    bool done = false;
  };
  const bool gray = scanner_.Record().samplesPerPixel == kGrayMode;
  long step = ReadScannerSettingValue("LED ADJ STEP", 64);
  if (step < 1) step = 16;
  const long range = ReadScannerSettingValue("SensorTargetRange", 3);
  const long startFront = ReadScannerSettingValue(gray ? "SensorGrayStartLevelFront" : "SensorColorStartLevelFront", 200);
  const long startBack = ReadScannerSettingValue(gray ? "SensorGrayStartLevelBack" : "SensorColorStartLevelBack", 200);
  Side sides[2] = {{startFront, startFront, blackFront_, frontTarget, step},
                   {startBack, startBack, blackBack_, backTarget, step}};

  CAdjustReader reader(scanner_);
  lastPasses_ = 0;
  for (int pass = 0; pass < kMaxSearchPasses; ++pass) {
    // Counts the passes started, up to kMaxSearchPasses, whether or not both sides finish.
    lastPasses_ = pass + 1;
    scanner_.CSetting::Apply(frontSetting, static_cast<int32_t>(sides[0].level));
    scanner_.CSetting::Apply(backSetting, static_cast<int32_t>(sides[1].level));
    CSumBuf profile;
    reader.ReadAdjustLine(profile, pass > 0, 0);
    const auto [front, back] = SidesOf(profile);
    const CSumBuf* parts[2] = {&front, &back};
    for (int s = 0; s < 2; ++s) {
      Side& side = sides[s];
      if (side.done) continue;
      const long diff = static_cast<long>(parts[s]->Max().value) - side.black;
      if (pass == 0) {
        side.level = std::min<long>(side.start * side.target / (diff > 0 ? diff : 1), analog::kLedMax);
        continue;
      }
      // A side that has reached full drive or dropped to 1 stops there, whatever its reading.
      if (side.level >= analog::kLedMax) {
        side.level = analog::kLedMax;
        side.done = true;
        continue;
      }
      if (side.level <= 1) {
        side.level = 1;
        side.done = true;
        continue;
      }
      // A side that reads at or below its black level counts as far too dark, never as
      // on target.
      long divisor = diff > side.target ? side.target : diff;
      if (divisor <= 0) divisor = 1;
      // Deviation is in percent of the smaller of reading and target; a reading 800 against target
      // 1000 gives 200 × 100 / 800 = 25.
      const long deviation = std::labs(diff - side.target) * 100 / divisor;
      if (deviation <= range) {
        side.done = true;
        continue;
      }
      const long minimumStep = std::max(side.step, 1L);
      // Too bright lowers the level by one step (only while it stays above the step); too dark
      // raises it by the larger of level × deviation / 100 and the step, so level 400 at 25 %
      // rises to 500.
      if (diff > side.target) {
        if (side.level > minimumStep) side.level -= minimumStep;
      } else {
        side.level += std::max(side.level * deviation / 100, minimumStep);
      }
      side.level = std::min<long>(side.level, analog::kLedMax);
      // The step halves once the side is within range + 3 percent, and a step of 1 ends that side.
      if (deviation < range + 3) side.step = std::max(side.step / 2, 1L);
      if (side.step == 1) side.done = true;
    }
    if (sides[0].done && sides[1].done) break;
  }
}

// Gray saturation forces gray mode and colour maximum forces colour mode. Both kinds except
// kCurrent set the colour LEDs to full drive, and the LEDs stay there after the read. A dark read
// comes first and is then subtracted from the lit read column by column.
CLightAdjustment::Levels CLightAdjustment::GetLevel(LevelKind kind) {
  ColourModeGuard modeGuard(scanner_);
  tagSETTING& r = scanner_.Record();
  if (kind == LevelKind::kGraySaturation) r.samplesPerPixel = kGrayMode;
  if (kind == LevelKind::kColourMaximum) r.samplesPerPixel = kColourMode;
  CAdjustReader reader(scanner_);

  r.scanKind = kDarkScanKind;
  CSumBuf dark;
  reader.ReadScanProfile(dark);

  r.scanKind = kLightScanKind;
  if (kind != LevelKind::kCurrent) analog::SetColourLeds(scanner_, analog::kLedMax);
  analog::ApplyColourSelections(r);
  CSumBuf lit;
  reader.ReadScanProfile(lit);
  // Levels above the dark profile; a column darker than its dark reading counts as 0.
  for (size_t i = 0; i < lit.GetSize(); ++i) lit[i] = i < dark.GetSize() && lit[i] > dark[i] ? lit[i] - dark[i] : 0;

  Levels levels;
  // In colour, each third of the line is one colour plane, its halves give the channel maxima of
  // front and back, and MinOfChannels combines the three channels with the side's excluded colour.
  if (r.samplesPerPixel == kColourMode && kind != LevelKind::kGraySaturation) {
    const std::array<CSumBuf, 3> planes = lit.SplitThirds();
    for (int c = 0; c < 3; ++c) {
      const auto [front, back] = planes[c].SplitHalves();
      levels.frontChannels[c] = front.Max().value;
      levels.backChannels[c] = back.Max().value;
    }
    levels.front = MinOfChannels(levels.frontChannels[0], levels.frontChannels[1], levels.frontChannels[2],
                                 r.excludedColourFront);
    levels.back = MinOfChannels(levels.backChannels[0], levels.backChannels[1], levels.backChannels[2],
                                r.excludedColourBack);
  } else {
    // Gray, or the gray saturation kind: the maximum of each half of the whole line.
    const auto [front, back] = lit.SplitHalves();
    levels.front = front.Max().value;
    levels.back = back.Max().value;
  }
  return levels;
}

bool CLightAdjustment::LightAdjustment() {
  WriteLog("LightAdjustment\n");
  WriteLog("\tStep1\n");
  const Levels saturate = GetLevel(LevelKind::kGraySaturation);
  const Levels colourMax = GetLevel(LevelKind::kColourMaximum);
  WriteLog("\tSaturateLevel : Front %d, Back %d\n", static_cast<int>(saturate.front), static_cast<int>(saturate.back));
  WriteLog("\tColorMaxLevel : Front %d, Back %d\n", static_cast<int>(colourMax.front),
           static_cast<int>(colourMax.back));

  WriteLog("\tStep2\n");
  tagSETTING& r = scanner_.Record();
  const bool colour = r.samplesPerPixel == kColourMode;
  // The target is half the gray saturation, and in colour it is capped at 90 % of the colour
  // maximum; saturation 4000 and maximum 2000 give min(2000, 1800) = 1800.
  uint32_t targetFront = saturate.front * 50 / 100;
  uint32_t targetBack = saturate.back * 50 / 100;
  if (colour) {
    targetFront = std::min(targetFront, colourMax.front * 90 / 100);
    targetBack = std::min(targetBack, colourMax.back * 90 / 100);
    WriteLog("\tTarget(Color) Front : %d, Back : %d\n", static_cast<int>(targetFront), static_cast<int>(targetBack));
  } else {
    WriteLog("\tTarget(Gray) Front : %d, Back : %d\n", static_cast<int>(targetFront), static_cast<int>(targetBack));
  }

  WriteLog("\tStep3\n");
  // The LEDs are set to a known reference before the current levels are read, so the proportional
  // step scales from that drive.
  const int reference = colour ? 800 : 400;
  analog::SetColourLeds(scanner_, reference);
  const Levels current = GetLevel(LevelKind::kCurrent);
  WriteLog("\tLEDRef(R, G, B) Front : (%d, %d, %d), Back : (%d, %d, %d)\n", r.frontLed[0], r.frontLed[1],
           r.frontLed[2], r.backLed[0], r.backLed[1], r.backLed[2]);
  if (colour) {
    WriteLog("\tLevel(R, G, B) Front : (%d, %d, %d), Back : (%d, %d, %d)\n",
             static_cast<int>(current.frontChannels[0]), static_cast<int>(current.frontChannels[1]),
             static_cast<int>(current.frontChannels[2]), static_cast<int>(current.backChannels[0]),
             static_cast<int>(current.backChannels[1]), static_cast<int>(current.backChannels[2]));
    for (int c = 0; c < 3; ++c) {
      // Each colour LED is scaled by its own channel level.
      r.frontLed[c] = ProportionalLed(targetFront, r.frontLed[c], current.frontChannels[c]);
      r.backLed[c] = ProportionalLed(targetBack, r.backLed[c], current.backChannels[c]);
    }
    analog::ApplyColourSelections(r);
    WriteLog("\tLED(R, G, B) Front : (%d, %d, %d), Back : (%d, %d, %d)\n", r.frontLed[0], r.frontLed[1],
             r.frontLed[2], r.backLed[0], r.backLed[1], r.backLed[2]);
  } else {
    WriteLog("\tLevel Front : %d, Back : %d\n", static_cast<int>(current.front), static_cast<int>(current.back));
    // In gray, all three LEDs of a side are scaled by the same side level.
    for (int c = 0; c < 3; ++c) {
      r.frontLed[c] = ProportionalLed(targetFront, r.frontLed[c], current.front);
      r.backLed[c] = ProportionalLed(targetBack, r.backLed[c], current.back);
    }
    analog::ApplyColourSelections(r);
    WriteLog("\tLED Front : %d, Back : %d\n", r.frontLed[0], r.backLed[0]);
  }
  // Failures throw CCmdError instead of returning false.
  return true;
}

// The scan mode is read before the adjustment uses the record.
void CLightAdjustment::RunLEDAlone() {
  scanner_.GetScanMode();
  TheOperator().ProgressText(Translate("LED Adjustment..."));
  LEDAdjustment();
}
