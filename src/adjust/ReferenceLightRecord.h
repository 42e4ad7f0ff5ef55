#pragma once
#include <cstdint>
#include <vector>

#include "scan/tagSETTING.h"

// One record of the reference light data: its 34-byte header fields and its values. The
// lists of the measurement keep the adjusted values (gains, offsets, LEDs) of the mode with
// each record; the files store header and values only.
struct ReferenceLightRecord {
  static constexpr uint16_t kHeaderSize = 34;

  uint16_t side = 0;  // 0 front, 1 back
  uint16_t colourMode = 1;
  uint16_t bitsPerSample = 16;
  uint32_t value = 0;  // 4096 in the files
  uint32_t pixelCount = 0;
  uint32_t dataSize1 = 0;
  uint32_t dataSize2 = 0;
  uint16_t resolution = 300;
  uint32_t flag = 0;  // 1 in the file the scanner receives
  uint8_t singleColour = 0;
  uint8_t excludedColour = 0;

  std::vector<uint32_t> data;
  tagSETTING snapshot{};

  // The header as stored (little-endian).
  std::vector<uint8_t> EncodeHeader() const;
};
