#pragma once
#include <cstdint>

#include "scan/tagSETTING.h"

class CScanner;

// The analog channels and LED drives as the adjustments set them on the scanner's record.
namespace analog {

enum Channel { kFrontAndFBRed = 0, kBackAndFBBlueGrayEven = 1, kFBGreenGrayOdd = 2 };
inline constexpr int kChannels = 3;

// Bytes of a gain or offset group: the three channels, then red, green, blue of the front
// side and of the back side. The adjust data the device receives carries the per-side
// bytes.
inline constexpr int kGroupFrontRgb = 3;
inline constexpr int kGroupBackRgb = 6;

// Sensor formats of the record: the duplex feeder (front half, back half) and the flatbed.
inline constexpr int kFeederFormat = 16;
inline constexpr int kFlatbedFormat = 32;

inline constexpr uint16_t kLedMax = 8191;

// Sets a channel's gain or offset (setting numbers 18/20/19 and 14/16/15) together with the
// per-side bytes that channel feeds: with the feeder the front or back red, green and blue;
// with the flatbed the front byte of its colour. Without them the device would never see
// the channel's value.
void SetChannelGain(CScanner& scanner, int channel, int value);
void SetChannelOffset(CScanner& scanner, int channel, int value);
uint8_t ChannelGain(const CScanner& scanner, int channel);
uint8_t ChannelOffset(const CScanner& scanner, int channel);

// All twelve LEDs in the order 23, 25, 27, 24, 26, 28, 29, 31, 33, 30, 32, 34.
void SetAllLeds(CScanner& scanner, int value);
// The front and back red, green and blue LEDs (23, 25, 27, 24, 26, 28).
void SetColourLeds(CScanner& scanner, int value);
// The single-LED colour keeps only that colour of a side lit; the excluded colour switches
// its colour off (1 red, 2 green, 3 blue; anything else changes nothing).
void ApplyColourSelections(tagSETTING& record);

// The mode marker that goes with a colour mode: 2 with gray (1), 5 with colour (3); any
// other colour mode is its own marker.
int ModeMarkerFor(int colourMode);

}  // namespace analog
