/*
 * Unpacks and reorders the device's raw lines for tests. For an adjustment line, each plane's
 * 12-bit samples are expanded from three-byte pairs, put into pixel order by FeederLineToPixel
 * when both sides are read, split into one run per side, and stripped of dummy and gap pixels by
 * PixelMaskTable and ApplyMask. For an ordinary line, each plane's 8-bit bytes are routed through
 * the segment entries from Tables, in their raw order, into an image line, and each side's kept
 * run is then copied out, with the back reversed. RawBytesPerLine gives the byte stride between
 * planes for both kinds of line.
 */
#include "LayoutDecoders.h"

#include <algorithm>

namespace simtest {

// Each pair of samples shares three bytes. For example, bytes 0x34, 0x12, 0xAB give 0x34 + 2 × 256
// = 0x234 and 1 + 0xAB × 16 = 0xAB1. For an odd count the last group reads only b[0] and b[1].
std::vector<uint16_t> Expand12To16Bit(const uint8_t* bytes, size_t sampleCount) {
  std::vector<uint16_t> samples(sampleCount);
  for (size_t i = 0; i < sampleCount; ++i) {
    const uint8_t* b = bytes + (i / 2) * 3;
    samples[i] = i % 2 == 0 ? static_cast<uint16_t>(b[0] + (b[1] & 0x0F) * 256)
                            : static_cast<uint16_t>((b[1] >> 4) + b[2] * 16);
  }
  return samples;
}

// Samples past 6b stay zero. For n = 12 (b = 2), group 0 goes to 11, 7, 3, 9, 5, 1 and group 1 to
// 10, 6, 2, 8, 4, 0, so every output index is written exactly once.
std::vector<uint16_t> FeederLineToPixel(const std::vector<uint16_t>& raw) {
  const size_t b = raw.size() / 6;
  std::vector<uint16_t> out(raw.size());
  for (size_t k = 0; k < b; ++k) {
    const size_t targets[6] = {6 * b - 1 - k, 4 * b - 1 - k, 2 * b - 1 - k, 5 * b - 1 - k, 3 * b - 1 - k, b - 1 - k};
    for (size_t i = 0; i < 6; ++i) out[targets[i]] = raw[6 * k + i];
  }
  return out;
}

// Counts alternate keep, remove, keep, and so on, starting with a keep of 0. Any dpi other than
// 600, and any version other than 2 or 3, falls through to the last tables. For example, the
// default 300 dpi table keeps 925 + 1627 = 2552 pixels.
std::vector<int> PixelMaskTable(int sensorVersion, int dpi) {
  if (dpi == 600) {
    if (sensorVersion == 2) return {0, 48, 1679, 1, 3424, 32};
    if (sensorVersion == 3) return {0, 80, 5104};
    return {0, 22, 1850, 468, 3254, 22};
  }
  if (sensorVersion == 2) return {0, 24, 839, 1, 1712, 16};
  if (sensorVersion == 3) return {0, 40, 2552};
  return {0, 11, 925, 234, 1627, 11};
}

// Each count is clipped to the samples left, so a short segment never reads past its end. Samples
// past the table's total are dropped.
std::vector<uint16_t> ApplyMask(const std::vector<uint16_t>& segment, const std::vector<int>& table) {
  std::vector<uint16_t> kept;
  size_t at = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const size_t count = std::min<size_t>(table[i], segment.size() - std::min(at, segment.size()));
    if (i % 2 == 0) kept.insert(kept.end(), segment.begin() + at, segment.begin() + at + count);
    at += count;
  }
  return kept;
}

// Each plane is padded to a whole 16 bits. For example, width 300, one side and 8 bits is 2400
// bits, or 300 bytes, while width 1 with 12 bits rounds up to 16 bits, or 2 bytes.
size_t RawBytesPerLine(size_t width, int sides, int bits, int planes) {
  const size_t lineBits = static_cast<size_t>(sides) * bits * width;
  return planes * ((lineBits + 15) / 16 * 16) / 8;
}

// Both sides share one plane's samples, and the same mask table is applied to each side's run of
// width pixels.
DecodedLine DecodeAdjustmentLine(const uint8_t* line, int sensorVersion, int dpi, size_t width, int sides,
                                 int planes) {
  DecodedLine decoded;
  const size_t planeBytes = RawBytesPerLine(width, sides, 12, 1);
  const auto table = PixelMaskTable(sensorVersion, dpi);
  for (int plane = 0; plane < planes; ++plane) {
    auto samples = Expand12To16Bit(line + plane * planeBytes, width * sides);
    if (sides == 2) samples = FeederLineToPixel(samples);
    for (int side = 0; side < sides; ++side) {
      // After any reordering, side 0 holds the first width samples and side 1 the next width.
      std::vector<uint16_t> segment(samples.begin() + side * width, samples.begin() + (side + 1) * width);
      decoded[side][plane] = ApplyMask(segment, table);
    }
  }
  return decoded;
}

namespace {

// A segment of the sensor in 600 dpi pixels: a first part, then a second, each either kept or
// skipped. order is the segment's slot in the raw byte interleave.
struct Entry {
  bool keepFirst;
  int first;
  bool keepSecond;
  int second;
  int order;
};

// Indexed [side][segment]. Across both sides the orders use 0 to 5 once each, so the raw bytes run
// back 0, back 2, front 1, back 1, front 0, front 2.
std::array<std::array<Entry, 3>, 2> Tables(int sensorVersion) {
  if (sensorVersion == 2) {
    return {{{{{false, 48, true, 1680, 4}, {true, 1728, false, 0, 2}, {true, 1696, false, 32, 5}}},
             {{{false, 48, true, 1680, 0}, {true, 1728, false, 0, 3}, {true, 1696, false, 32, 1}}}}};
  }
  if (sensorVersion == 3) {
    return {{{{{false, 80, true, 1648, 4}, {true, 1728, false, 0, 2}, {true, 1728, false, 0, 5}}},
             {{{false, 80, true, 1648, 0}, {true, 1728, false, 0, 3}, {true, 1728, false, 0, 1}}}}};
  }
  return {{{{{false, 22, true, 1850, 4}, {true, 1404, false, 468, 2}, {true, 1850, false, 22, 5}}},
           {{{false, 22, true, 1850, 0}, {true, 1404, false, 468, 3}, {true, 1850, false, 22, 1}}}}};
}

// Integer division truncates. At 300 dpi, 1850 becomes 925 and 1404 becomes 702.
Entry Scale(Entry e, int dpi) {
  e.first = e.first * dpi / 600;
  e.second = e.second * dpi / 600;
  return e;
}

int Kept(const Entry& e) { return (e.keepFirst ? e.first : 0) + (e.keepSecond ? e.second : 0); }

}  // namespace

// Only the front table is summed. In each version the back entries have the same lengths and keep
// flags, so the result also serves the back. Default at 300 dpi: 925 + 702 + 925 = 2552.
size_t OrdinaryKeptPerSide(int sensorVersion, int dpi) {
  size_t kept = 0;
  const auto tables = Tables(sensorVersion);
  for (const Entry& e : tables[0]) kept += Kept(Scale(e, dpi));
  return kept;
}

DecodedLine DecodeOrdinaryLine(const uint8_t* line, int sensorVersion, int dpi, size_t width, int sides, int planes) {
  DecodedLine decoded;
  const auto tables = Tables(sensorVersion);
  const size_t planeBytes = RawBytesPerLine(width, sides, 8, 1);
  // Destinations in an image line of sides × width bytes.
  struct Segment {
    Entry entry;
    size_t destination;
    int side;
  };
  // Holds pointers into segments. The reserve(6) keeps them valid, because at most 2 × 3 segments
  // are pushed. Orders of an unread back stay null.
  std::array<Segment*, 6> byOrder{};
  std::vector<Segment> segments;
  segments.reserve(6);
  // The full front span, kept and skipped. Default at 300 dpi: 936 × 3 = 2808.
  size_t frontTotal = 0;
  for (const Entry& raw : tables[0]) {
    const Entry e = Scale(raw, dpi);
    frontTotal += e.first + e.second;
  }
  for (int side = 0; side < sides; ++side) {
    // The back's kept pixels are placed after the whole front span.
    size_t destination = side == 0 ? 0 : frontTotal;
    for (const Entry& raw : tables[side]) {
      const Entry e = Scale(raw, dpi);
      segments.push_back({e, destination, side});
      destination += Kept(e);
    }
  }
  for (auto& s : segments) byOrder[s.entry.order] = &s;
  // Positions along a segment: the plane's samples shared out over 3 segments per side.
  // (Taking W / 3 positions with both sides present would run past the line.)
  const size_t positions = width / 3;
  const size_t keptFront = OrdinaryKeptPerSide(sensorVersion, dpi);
  // The image is reused for each plane. Destinations restart from each segment's start, so every
  // plane overwrites the same cells.
  std::vector<uint16_t> image(sides * width + frontTotal, 0);
  for (int plane = 0; plane < planes; ++plane) {
    const uint8_t* raw = line + plane * planeBytes;
    uint16_t* out = image.data();
    size_t destination[6] = {}, firstEnd[6] = {}, secondEnd[6] = {};
    bool present[6] = {}, keepFirst[6] = {}, keepSecond[6] = {};
    for (int order = 0; order < 6; ++order) {
      const Segment* segment = byOrder[order];
      present[order] = segment != nullptr && segment->side < sides;
      if (!present[order]) continue;
      destination[order] = segment->destination;
      firstEnd[order] = segment->entry.first;
      secondEnd[order] = segment->entry.first + segment->entry.second;
      keepFirst[order] = segment->entry.keepFirst;
      keepSecond[order] = segment->entry.keepSecond;
    }
    for (size_t s = 0; s < positions; ++s) {
      for (int order = 0; order < 6; ++order) {
        if (!present[order]) continue;
        // Exactly one raw byte is consumed per present segment at each position, whether it is
        // kept or not.
        const uint8_t byte = *raw++;
        // A position below first is in the first part. Below first + second it is in the second
        // part, and past both it is dropped.
        const bool kept = s < firstEnd[order] ? keepFirst[order] : (s < secondEnd[order] && keepSecond[order]);
        if (kept) out[destination[order]++] = byte;
      }
    }
    decoded[0][plane].assign(image.begin(), image.begin() + keptFront);
    if (sides == 2) {
      // The back's kept run is mirrored.
      decoded[1][plane].assign(image.rbegin() + (image.size() - frontTotal - keptFront), image.rbegin() + (image.size() - frontTotal));
    }
  }
  return decoded;
}

}  // namespace simtest
