/*
 * Sets the analog front end's offset and gain registers from measured dark and light levels. The
 * lamp-and-analog path zeroes group 0, then runs offset, light, gain and offset once each, writing
 * single computed corrections into the front and back bytes of the live record. The Anapro path
 * zeroes everything through setting codes, then runs an offset step, an iterative gain search and
 * a second offset step. Each step reads profiles through CAdjustReader and splits them per channel
 * with ChannelParts. Group 0 holds the working registers and group 1 the saved copy; the steps
 * copy between them and into the per-mode groups.
 */
#include "adjust/CAnaproAdjustment.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "adjust/AnalogChannels.h"
#include "adjust/ShadingMath.h"
#include "adjust/AnalogRegisters.h"
#include "adjust/CAdjustReader.h"
#include "adjust/CLightAdjustment.h"
#include "adjust/ScannerSettingValue.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// Purpose codes of the profile scans: LED-lit for the gain search, light for the stand-alone run,
// and dark for the offset reads.
constexpr int32_t kLedScanKind = 253;
constexpr int32_t kLightScanKind = 254;
constexpr int32_t kDarkScanKind = 255;
constexpr int kColourMode = 3;
constexpr int kGrayMode = 1;
// The dark level the lamp and analog adjustment aims at.
constexpr int kOffsetTarget = 10;
// Gain groups of the scan modes: gray, red, green, blue (after the current and saved ones).
constexpr int kGrayGroup = 2;
constexpr int kRedGroup = 3;
constexpr int kBlueGroup = 5;
constexpr int kRedEmphasisGroup = 6;
constexpr int kEmbossGroup = 7;
constexpr uint32_t kPortBAddress = 0x5FFFFC2;
constexpr uint32_t kBypassModeAddress = 0xE000056;

[[noreturn]] void AdjustmentFailed() { throw CCmdError(Translate("Adjustment failed.")); }

// The parts of an Anapro profile that belong to the three channels; empty for a channel
// the layout does not use.
std::array<CSumBuf, 3> ChannelParts(const CSumBuf& profile, int sensorFormat, bool colour) {
  std::array<CSumBuf, 3> parts;
  if (sensorFormat != analog::kFlatbedFormat) {
    auto [front, back] = profile.SplitHalves();
    parts[0] = std::move(front);
    parts[1] = std::move(back);
  } else if (colour) {
    parts = profile.Deinterleave3();
  } else {
    auto [even, odd] = profile.Deinterleave2();
    parts[1] = std::move(even);
    parts[2] = std::move(odd);
  }
  return parts;
}

// Restores the both-sides flag when the lamp and analog adjustment ends.
class DuplexGuard {
public:
  // Only the duplex field is saved and restored; every other change the adjustment makes stays in
  // the record.
  explicit DuplexGuard(CScanner& scanner) : scanner_(scanner), saved_(scanner.Record().duplex) {}
  ~DuplexGuard() { scanner_.Record().duplex = saved_; }
  DuplexGuard(const DuplexGuard&) = delete;
  DuplexGuard& operator=(const DuplexGuard&) = delete;

private:
  CScanner& scanner_;
  int32_t saved_;
};

void CopyGroup(uint8_t (&to)[tagSETTING::kGroupBytes], const uint8_t (&from)[tagSETTING::kGroupBytes]) {
  std::memcpy(to, from, tagSETTING::kGroupBytes);
}

}  // namespace

void CAnaproAdjustment::LogResultBlock(const char* step) const {
  const tagSETTING& r = scanner_.Record();
  // Only bytes 0 and 1 of gain and offset group 0 are logged, together with all three front and
  // back LED drives.
  WriteLog("\t%s result------------------->\n", step);
  WriteLog("\t\tGain Front : %d, Back %d\n", r.gain[0][0], r.gain[0][1]);
  WriteLog("\t\tOffset Front : %d, Back %d\n", r.offset[0][0], r.offset[0][1]);
  WriteLog("\t\tLED Front : (%d, %d, %d), Back : (%d, %d, %d)\n", r.frontLed[0], r.frontLed[1], r.frontLed[2],
           r.backLed[0], r.backLed[1], r.backLed[2]);
  WriteLog("\t%s result <-------------------\n", step);
}

bool CAnaproAdjustment::AdjustLampAnapro() {
  tagSETTING& r = scanner_.Record();
  WriteLog("AdjustLampAnapro       (Mode : %s   %dDPI)\n", r.samplesPerPixel == kColourMode ? "Color" : "Gray",
           r.xResolution);
  DuplexGuard duplexGuard(scanner_);
  r.duplex = 1;
  // Group 0 gains and offsets and all LED drives are zeroed, so every step starts from register
  // value 0.
  std::fill(std::begin(r.gain[0]), std::end(r.gain[0]), uint8_t{0});
  std::fill(std::begin(r.offset[0]), std::end(r.offset[0]), uint8_t{0});
  std::fill(std::begin(r.frontLed), std::end(r.frontLed), uint16_t{0});
  std::fill(std::begin(r.backLed), std::end(r.backLed), uint16_t{0});

  // OffsetAdjustment and GainAdjustment only return true or throw, so a false result can only come
  // from LightAdjustment; the second offset pass runs after the gain registers have been set.
  if (!OffsetAdjustment()) return false;
  LogResultBlock("OffsetAdjustment");
  if (!CLightAdjustment(scanner_).LightAdjustment()) return false;
  LogResultBlock("LightAdjustment");
  if (!GainAdjustment()) return false;
  LogResultBlock("GainAdjustment");
  if (!OffsetAdjustment()) return false;
  LogResultBlock("OffsetAdjustment");
  return true;
}

bool CAnaproAdjustment::OffsetAdjustment() {
  WriteLog("OffsetAdjustment\n");
  tagSETTING& r = scanner_.Record();
  uint16_t frontLeds[tagSETTING::kLedCount];
  uint16_t backLeds[tagSETTING::kLedCount];
  // The LED drives are copied out here and written back at the end, so this step leaves them as it
  // found them.
  std::copy(std::begin(r.frontLed), std::end(r.frontLed), frontLeds);
  std::copy(std::begin(r.backLed), std::end(r.backLed), backLeds);

  // The dark purpose code stays in the record afterwards, because the read's guards copy the
  // record after this assignment.
  r.scanKind = kDarkScanKind;
  CSumBuf dark;
  CAdjustReader(scanner_).ReadScanProfile(dark);
  const auto [front, back] = SplitProfileBySide(dark, r.samplesPerPixel == kColourMode);
  // Each side's darkest column, capped at INT_MAX so that the unsigned minimum fits an int.
  const int levelFront = static_cast<int>(std::min<uint32_t>(front.Min().value, 0x7FFFFFFF));
  const int levelBack = static_cast<int>(std::min<uint32_t>(back.Min().value, 0x7FFFFFFF));
  WriteLog("\tLevel Front : %d, Back : %d\n", levelFront, levelBack);

  // The register value is computed from the measured level, the channel's current gain and offset,
  // and the dark target of 10.
  const int offsetFront = GetOffsetRegister(levelFront, analog::ChannelGain(scanner_, analog::kFrontAndFBRed),
                                            analog::ChannelOffset(scanner_, analog::kFrontAndFBRed), kOffsetTarget);
  const int offsetBack =
      GetOffsetRegister(levelBack, analog::ChannelGain(scanner_, analog::kBackAndFBBlueGrayEven),
                        analog::ChannelOffset(scanner_, analog::kBackAndFBBlueGrayEven), kOffsetTarget);
  // The feeder's front and back bytes, whatever the sensor format.
  r.offset[0][analog::kFrontAndFBRed] = static_cast<uint8_t>(offsetFront);
  r.offset[0][analog::kBackAndFBBlueGrayEven] = static_cast<uint8_t>(offsetBack);
  // The three-byte front and back RGB groups take the same front and back values as the feeder
  // bytes.
  std::fill_n(r.offset[0] + analog::kGroupFrontRgb, 3, static_cast<uint8_t>(offsetFront));
  std::fill_n(r.offset[0] + analog::kGroupBackRgb, 3, static_cast<uint8_t>(offsetBack));
  WriteLog("\tOffset Front : %d, Back : %d\n", offsetFront, offsetBack);

  std::copy(std::begin(frontLeds), std::end(frontLeds), r.frontLed);
  std::copy(std::begin(backLeds), std::end(backLeds), r.backLed);
  return true;
}

bool CAnaproAdjustment::GainAdjustment() {
  WriteLog("GainAdjustment\n");
  const int target = ReadScannerSettingValue(profile::kGainTarget.name, profile::kGainTarget.defaultValue);
  WriteLog("\tGainTarget = %d\n", target);
  // The current light level of each side, which GetGainRegister sets against the GainTarget
  // profile value.
  const CLightAdjustment::Levels levels = CLightAdjustment(scanner_).GetLevel(CLightAdjustment::LevelKind::kCurrent);
  WriteLog("\tFront : %d, Back : %d\n", static_cast<int>(levels.front), static_cast<int>(levels.back));
  tagSETTING& r = scanner_.Record();
  const int gainFront =
      GetGainRegister(static_cast<int>(levels.front), analog::ChannelGain(scanner_, analog::kFrontAndFBRed), target);
  const int gainBack = GetGainRegister(static_cast<int>(levels.back),
                                       analog::ChannelGain(scanner_, analog::kBackAndFBBlueGrayEven), target);
  r.gain[0][analog::kFrontAndFBRed] = static_cast<uint8_t>(gainFront);
  r.gain[0][analog::kBackAndFBBlueGrayEven] = static_cast<uint8_t>(gainBack);
  // As with the offsets, the feeder bytes and both RGB groups take each side's gain.
  std::fill_n(r.gain[0] + analog::kGroupFrontRgb, 3, static_cast<uint8_t>(gainFront));
  std::fill_n(r.gain[0] + analog::kGroupBackRgb, 3, static_cast<uint8_t>(gainBack));
  WriteLog("\tGain Front : %d, Back : %d\n", gainFront, gainBack);
  return true;
}

void CAnaproAdjustment::AnaproAdjustment() {
  CSetting& setting = scanner_;
  // All gains, offsets and LED drives are set to 0 through setting codes before any measurement.
  setting.Apply(kSetAllGains, 0);
  setting.Apply(kSetAllOffsets, 0);
  for (int code : {kSetOffsetFront, kSetGainFront, kSetOffsetBack, kSetGainBack, kSetOffsetGreen, kSetGainBack})
    setting.Apply(code, 0);
  analog::SetAllLeds(scanner_, 0);

  AnaproOffsetStep();
  AnaproGainStep();
  // The second offset step runs with the gains the search has just set.
  AnaproOffsetStep();

  tagSETTING& r = scanner_.Record();
  // Group 0 takes the saved gain group that AnaproGainStep filled.
  CopyGroup(r.gain[0], r.gain[1]);
  WriteLog("Gain Gray  Front (%d)\n", r.gain[kGrayGroup][0]);
  WriteLog("Gain Gray  Back  (%d)\n", r.gain[kGrayGroup][1]);
  WriteLog("Gain Red   Front (%d)\n", r.gain[kRedGroup][0]);
  WriteLog("Gain Green Front (%d)\n", r.gain[kRedGroup + 1][0]);
  WriteLog("Gain Blue  Front (%d)\n", r.gain[kBlueGroup][0]);
  WriteLog("Gain Red Emphasis Front (%d)\n", r.gain[kRedEmphasisGroup][0]);
  WriteLog("Gain Emboss Front(%d)\n", r.gain[kEmbossGroup][0]);
}

// The same profile geometry as CAdjustReader's, with the purpose code set as well; no guard is
// used, so these values stay in the record after the step.
void CAnaproAdjustment::SetProfileGeometry(int scanKind) {
  tagSETTING& r = scanner_.Record();
  r.scanKind = scanKind;
  r.duplex = scanner_.Extras().sensorFormat == analog::kFeederFormat ? 1 : 0;
  r.bitsPerSample = 12;
  r.width = CAdjustReader::FullLineWidth(scanner_);
  r.length = CAdjustReader::kProfileLines;
  r.left = 0;
  r.top = 0;
}

void CAnaproAdjustment::AnaproOffsetStep() {
  SetProfileGeometry(kDarkScanKind);
  // The starting offset comes from the "VBOffsetMin" scanner setting, with 10 as the default.
  const int start = ReadScannerSettingValue("VBOffsetMin", 10);
  TheOperator().ProgressText(Translate("Offset Adjustment ..."));
  OffsetSearch(start);
  tagSETTING& r = scanner_.Record();
  // The found offsets become the saved group 1, which AnaproGainStep copies back into group 0.
  CopyGroup(r.offset[1], r.offset[0]);
}

void CAnaproAdjustment::OffsetSearch(int startOffset) {
  WriteLog("OffsetAdjsutment\n");
  const tagSETTING& r = scanner_.Record();
  const int format = scanner_.Extras().sensorFormat;
  const bool flatbed = format == analog::kFlatbedFormat;
  const bool colour = r.samplesPerPixel == kColourMode;
  // A channel counts when its part of the profile carries data. Channel 0 is used for the feeder
  // or flatbed colour, channel 1 for feeder both-sides or any flatbed, and channel 2 for flatbed
  // only.
  const bool used[3] = {!flatbed || colour, (!flatbed && r.duplex != 0) || flatbed, flatbed};

  const int maxData = ReadScannerSettingValue("Offset ADJ Max Data", 200);
  const int minData = ReadScannerSettingValue("Offset ADJ Min Data", 10);

  for (int channel = 0; channel < analog::kChannels; ++channel) analog::SetChannelOffset(scanner_, channel, startOffset);
  CSumBuf profile;
  // Reinitialise is set so that the sensor version and scan mode pages are refreshed before the
  // measurement.
  CAdjustReader(scanner_).ReadAdjustLine(profile, true, 0);
  const std::array<CSumBuf, 3> parts = ChannelParts(profile, format, colour);
  long levels[3] = {};
  for (int channel = 0; channel < 3; ++channel)
    if (!parts[channel].IsEmpty()) levels[channel] = parts[channel].Min().value;

  WriteLog("Offset Front or FB Red: %d (Min = %d)\n", startOffset, static_cast<int>(levels[0]));
  WriteLog("Offset Back or FB Blue Gray Even: %d (Min = %d)\n", startOffset, static_cast<int>(levels[1]));
  WriteLog("Offset FB Green Gray Odd: %d (Min = %d)\n", startOffset, static_cast<int>(levels[2]));

  // Already clipped at the start offset: no correction can be computed from it.
  if ((used[0] && levels[0] < minData) || (used[2] && levels[2] < minData)) AdjustmentFailed();

  long offsets[3] = {};
  for (int channel = 0; channel < 3; ++channel) {
    if (!used[channel]) continue;
    // A level inside [minData, maxData] keeps the start offset; e.g. with the defaults 10 and 200,
    // a level of 150 needs no correction.
    if (levels[channel] >= minData && levels[channel] <= maxData) {
      offsets[channel] = startOffset;
      continue;
    }
    // Channel 0 takes the front/FB-red gain; channels 1 and 2 take the back/FB-blue-gray-even
    // gain.
    const int gain = analog::ChannelGain(scanner_, channel == 0 ? analog::kFrontAndFBRed : analog::kBackAndFBBlueGrayEven);
    // The computed offset is capped at 255 to fit a register byte; a negative result fails the
    // whole adjustment below.
    offsets[channel] = std::min(OffsetCorrection(levels[channel], gain, startOffset, minData), 255L);
  }
  if (std::any_of(std::begin(offsets), std::end(offsets), [](long o) { return o < 0; })) AdjustmentFailed();
  // All three channels are written, with the unused ones getting offset 0.
  for (int channel = 0; channel < 3; ++channel)
    analog::SetChannelOffset(scanner_, channel, static_cast<int>(offsets[channel]));
}

void CAnaproAdjustment::AnaproGainStep() {
  SetProfileGeometry(kLedScanKind);
  const int grayMin = ReadScannerSettingValue("GrayGainMin", 35);
  const int redMin = ReadScannerSettingValue("RedGainMin", 35);
  for (const char* name : {"GreenGainMin", "BlueGainMin", "RedEmphaGainMin", "EmbossGainMin"})
    ReadScannerSettingValue(name, 35);

  tagSETTING& r = scanner_.Record();
  const SettingExtras& extras = scanner_.Extras();
  std::copy(std::begin(extras.adjustedFrontLed), std::end(extras.adjustedFrontLed), r.frontLed);
  std::copy(std::begin(extras.adjustedBackLed), std::end(extras.adjustedBackLed), r.backLed);
  // The mode switch below lights the LEDs of the saved copy: that must be the adjusted
  // drives, or the gains would be searched in the dark.
  std::copy(std::begin(extras.adjustedFrontLed), std::end(extras.adjustedFrontLed), r.savedFrontLed);
  std::copy(std::begin(extras.adjustedBackLed), std::end(extras.adjustedBackLed), r.savedBackLed);
  // The group 0 offsets come back from the saved group 1 that the offset step filled.
  CopyGroup(r.offset[0], r.offset[1]);

  // The upper gain bound of the search is the scanner's gainMax value.
  const int maxGain = scanner_.gainMax.GetValue();
  if (r.samplesPerPixel == kColourMode) {
    TheOperator().ProgressText(Translate("Gain Adjustment..."));
    scanner_.SelectModePreset(0);
    GainSearch(redMin, maxGain);
    // The single colour search result is copied into the red, green and blue groups (3 to 5).
    for (int group = kRedGroup; group <= kBlueGroup; ++group) CopyGroup(r.gain[group], r.gain[0]);
  } else if (r.samplesPerPixel == kGrayMode) {
    TheOperator().ProgressText(Translate("Gain Adjustment..."));
    scanner_.SelectModePreset(7);
    GainSearch(grayMin, maxGain);
    CopyGroup(r.gain[kGrayGroup], r.gain[0]);
  }
  // Group 1 keeps the result for AnaproAdjustment to copy back.
  CopyGroup(r.gain[1], r.gain[0]);
}

void CAnaproAdjustment::GainSearch(int minGain, int maxGain) {
  WriteLog("GainAdjsutment\n");
  const int format = scanner_.Extras().sensorFormat;
  const bool flatbed = format == analog::kFlatbedFormat;
  const bool colour = scanner_.Record().samplesPerPixel == kColourMode;
  // The target maximum level of a channel's part is 4000 for the flatbed sensor and 3685
  // otherwise.
  const long target = flatbed ? 4000 : 3685;
  // Channel 1 is searched in every layout; the others follow the offset search's layout rules,
  // without its both-sides condition.
  const bool used[3] = {!flatbed || colour, true, flatbed};

  long gains[3];
  bool done[3];
  for (int channel = 0; channel < 3; ++channel) {
    // Unused channels keep their current gain and count as done from the start.
    gains[channel] = used[channel] ? minGain : analog::ChannelGain(scanner_, channel);
    done[channel] = !used[channel];
  }
  CAdjustReader reader(scanner_);
  lastGainPasses_ = 0;
  for (int pass = 0;; ++pass) {
    // Reaching 32 passes ends the adjustment with CCmdError.
    if (pass == kMaxGainPasses) {
      WriteLog("GainAdjsutment gave up after %d passes\n", pass);
      AdjustmentFailed();
    }
    lastGainPasses_ = pass + 1;
    for (int channel = 0; channel < 3; ++channel)
      analog::SetChannelGain(scanner_, channel, static_cast<int>(gains[channel]));
    CSumBuf profile;
    // Only the first pass reinitialises; later passes send only the adjust data before scanning.
    reader.ReadAdjustLine(profile, pass == 0, 0);
    const std::array<CSumBuf, 3> parts = ChannelParts(profile, format, colour);
    for (int channel = 0; channel < 3; ++channel) {
      if (done[channel]) continue;
      const long level = parts[channel].Max().value;
      // No channel settles on pass 0. From pass 1 on, a channel whose gain lies in [minGain,
      // maxGain] is done, e.g. gain 60 with bounds 35 and 255, yet the correction below still
      // applies to it once more.
      if (pass > 0 && gains[channel] >= minGain && gains[channel] <= maxGain) done[channel] = true;
      // The correction follows the front end's own amplification curve, so it lands on the
      // target instead of overshooting it; a saturated level says nothing about the gain.
      if (level < 4095) gains[channel] = std::clamp(GainCorrection(level, static_cast<int>(gains[channel]), target), 0L,
                                                    static_cast<long>(maxGain));
    }
    // The loop ends only when all three channels are done, or when the pass limit throws.
    if (done[0] && done[1] && done[2]) break;
  }
  for (int channel = 0; channel < 3; ++channel)
    if (used[channel]) analog::SetChannelGain(scanner_, channel, static_cast<int>(gains[channel]));
  WriteLog("Gain Adjustment Front(%d), Back(%d)\n", analog::ChannelGain(scanner_, 0), analog::ChannelGain(scanner_, 1));
}

void CAnaproAdjustment::AnaproDump() {
  const CMsgBuffer registers = scanner_.ReadAnalogDump();
  std::string line;
  // At most 128 register bytes are logged, each as two hex digits and a space.
  const size_t count = std::min<size_t>(registers.GetSize(), 128);
  for (size_t i = 0; i < count; ++i) line += fmt::format("{:02X} ", registers.Get8(i));
  WriteLog("Anapro Dump->\n");
  WriteLog("%s\n", line.c_str());
  const CMsgBuffer portB = scanner_.ReadMemory(kPortBAddress, 2);
  // A reply shorter than two bytes is logged as 0.
  WriteLog("SH PortB = %04X\n", portB.GetSize() >= 2 ? portB.Get16(0) : 0u);
  const CMsgBuffer bypass = scanner_.ReadMemory(kBypassModeAddress, 2);
  WriteLog("Bypass Mode = %04X\n", bypass.GetSize() >= 2 ? bypass.Get16(0) : 0u);
  WriteLog("Anapro Dump<-\n");
}

void CAnaproAdjustment::RunAnaproAlone() {
  // The scan mode page is read and the light purpose code set before AnaproAdjustment starts; its
  // first SetProfileGeometry replaces that code.
  scanner_.GetScanMode();
  scanner_.Record().scanKind = kLightScanKind;
  TheOperator().ProgressText(Translate("Anapro Adjustment..."));
  AnaproAdjustment();
}
