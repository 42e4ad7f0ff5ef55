/*
 * Writes analog channel gains, offsets and LED drives into the scanner's settings, keeping the
 * record's per-side bytes in step with each channel. A channel value goes through CSetting::Apply
 * by its setting code, then MirrorChannel copies it into bytes 3...8 of the live group (gain[0] or
 * offset[0]), chosen by the record's sensor format. Getters read bytes 0...2 back. Channels
 * outside 0...2 are ignored by the setters and read as 0.
 */
#include "adjust/AnalogChannels.h"

#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace analog {
namespace {

constexpr int kGainSettings[kChannels] = {kSetGainFront, kSetGainBack, kSetGainGreen};
constexpr int kOffsetSettings[kChannels] = {kSetOffsetFront, kSetOffsetBack, kSetOffsetGreen};

// The per-side bytes of a group that follow the channel.
void MirrorChannel(uint8_t (&group)[tagSETTING::kGroupBytes], int sensorFormat, int channel, uint8_t value) {
  // Flatbed: a single front byte per channel, channel 0 to byte 3, channel 1 to byte 5, channel 2
  // to byte 4.
  if (sensorFormat == kFlatbedFormat) {
    // Red, blue (or even gray pixels), green (or odd gray pixels).
    static constexpr int kColourOfChannel[kChannels] = {0, 2, 1};
    group[kGroupFrontRgb + kColourOfChannel[channel]] = value;
    return;
  }
  // Any other format: channel 2 feeds no per-side byte; channel 0 fills bytes 3...5 and channel 1
  // bytes 6...8 with the same value.
  if (channel == kFBGreenGrayOdd) return;
  const int first = channel == kFrontAndFBRed ? kGroupFrontRgb : kGroupBackRgb;
  for (int i = 0; i < 3; ++i) group[first + i] = value;
}

bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }

}  // namespace

void SetChannelGain(CScanner& scanner, int channel, int value) {
  if (!ValidChannel(channel)) return;
  scanner.CSetting::Apply(kGainSettings[channel], value);
  MirrorChannel(scanner.Record().gain[0], scanner.Extras().sensorFormat, channel, static_cast<uint8_t>(value));
}

void SetChannelOffset(CScanner& scanner, int channel, int value) {
  if (!ValidChannel(channel)) return;
  scanner.CSetting::Apply(kOffsetSettings[channel], value);
  MirrorChannel(scanner.Record().offset[0], scanner.Extras().sensorFormat, channel, static_cast<uint8_t>(value));
}

uint8_t ChannelGain(const CScanner& scanner, int channel) {
  return ValidChannel(channel) ? scanner.Record().gain[0][channel] : 0;
}

uint8_t ChannelOffset(const CScanner& scanner, int channel) {
  return ValidChannel(channel) ? scanner.Record().offset[0][channel] : 0;
}

void SetAllLeds(CScanner& scanner, int value) {
  static constexpr int kOrder[] = {kSetFrontLed1,         kSetFrontLed2,         kSetFrontLed3,
                                   kSetBackLed1,          kSetBackLed2,          kSetBackLed3,
                                   kSetFrontOppositeLed1, kSetFrontOppositeLed2, kSetFrontOppositeLed3,
                                   kSetBackOppositeLed1,  kSetBackOppositeLed2,  kSetBackOppositeLed3};
  for (int code : kOrder) scanner.CSetting::Apply(code, value);
}

void SetColourLeds(CScanner& scanner, int value) {
  static constexpr int kOrder[] = {kSetFrontLed1, kSetFrontLed2, kSetFrontLed3,
                                   kSetBackLed1,  kSetBackLed2,  kSetBackLed3};
  for (int code : kOrder) scanner.CSetting::Apply(code, value);
}

namespace {

void ApplySide(uint16_t (&leds)[tagSETTING::kLedCount], int single, int excluded) {
  for (int colour = 0; colour < 3; ++colour) {
    // A colour goes dark when a single colour 1...3 is chosen and it is another, or when it is the
    // excluded colour; both its drives, colour and colour+3, are zeroed. Example: single 2,
    // excluded 0 switches red and blue off.
    const bool off = (single >= 1 && single <= 3 && colour != single - 1) || colour == excluded - 1;
    if (off) leds[colour] = leds[colour + 3] = 0;
  }
}

}  // namespace

void ApplyColourSelections(tagSETTING& record) {
  ApplySide(record.frontLed, record.singleColourFront, record.excludedColourFront);
  ApplySide(record.backLed, record.singleColourBack, record.excludedColourBack);
}

// For example mode 0 stays 0 and mode 2 stays 2.
int ModeMarkerFor(int colourMode) {
  if (colourMode == 1) return 2;
  if (colourMode == 3) return 5;
  return colourMode;
}

}  // namespace analog
