#pragma once
#include <cstdint>

// The scan setting record, copied as a block between the scanner object and the scan
// threads. Fields in record order; all zero when value-initialised (tagSETTING{}).
struct tagSETTING {
  static constexpr int kGroupCount = 8;  // 1 current, 2 saved copy, 3-8 one per scan mode
  static constexpr int kGroupBytes = 9;
  static constexpr int kLedCount = 6;    // red, green, blue, then the opposite red, green, blue

  int32_t scanKind;  // 0 normal; 253, 254, 255, 509, 510, 511 special adjustment reads
  int32_t duplex;    // nonzero: both sides
  uint16_t xResolution;
  uint16_t yResolution;
  int32_t left;    // pixels
  int32_t top;     // lines
  int32_t width;   // pixels, one side
  int32_t bytesPerLine;  // one raw line as delivered, both sides
  int32_t length;  // lines
  uint16_t bitsPerSample;    // 8, 12 or 16
  uint16_t samplesPerPixel;  // 1 gray, 3 colour
  uint16_t maxWidthDenominator;
  uint16_t maxLengthDenominator;
  uint32_t maxWidthNumerator;
  uint32_t maxLengthNumerator;
  int16_t specialReadParameter;  // sent with the special scan kinds as code 12
  uint8_t gain[kGroupCount][kGroupBytes];
  uint8_t offset[kGroupCount][kGroupBytes];
  uint16_t frontLed[kLedCount];
  uint8_t frontExtra;
  uint16_t backLed[kLedCount];
  uint8_t backExtra;
  uint8_t singleColourFront;
  uint8_t singleColourBack;
  uint8_t excludedColourFront;
  uint8_t excludedColourBack;
  uint8_t colourPairFront;  // the third colour pair
  uint8_t colourPairBack;
  int32_t readModeFirst;
  int32_t readModeSecond;

  // Saved copy of the LED values and extra bytes, restored before each colour preset is
  // applied, and the preset code last applied.
  uint16_t savedFrontLed[kLedCount];
  uint8_t savedFrontExtra;
  uint16_t savedBackLed[kLedCount];
  uint8_t savedBackExtra;
  int32_t presetCode;

  bool operator==(const tagSETTING&) const = default;
};
