/*
 * Each side fills a 20-byte block: gain at bytes 0 to 2, offset at 4 to 6 and big-endian LED
 * levels at 8 to 13; the back side's block starts at byte 20.
 */
#include "model/AdjustSettings.h"

#include "model/ByteOrder.h"

namespace sim {

AdjustSettings AdjustSettings::FromRecord(std::span<const uint8_t> record) {
  AdjustSettings settings;
  if (record.size() < 40) return settings;
  for (size_t s = 0; s < 2; ++s) {
    const size_t base = s * 20;
    for (size_t c = 0; c < 3; ++c) {
      settings.sides[s].gain[c] = record[base + c];
      settings.sides[s].offset[c] = record[base + 4 + c];
      settings.sides[s].led[c] = GetBe16(record, base + 8 + 2 * c);
    }
  }
  return settings;
}

}  // namespace sim
