/*
 * Unpacks 12-bit sensor samples and puts adjustment lines into pixel order. Expand12To16Bit turns
 * packed bytes into samples, FeederLineToPixel reorders the segment groups of a feeder line, and
 * LineToPixel turns colour planes into RGB triples line by line. None of them allocates; each
 * writes into the span it is given.
 */
#include "adjust/RawSamples.h"

#include <algorithm>

#include "app/Log.h"

size_t Expand12To16Bit(std::span<const uint8_t> packed, std::span<uint16_t> samples) {
  // Five bytes hold one full triple plus two spare bytes, which gives 2 + 1 = 3 samples; a single
  // spare byte adds none.
  const size_t available = packed.size() / 3 * 2 + (packed.size() % 3 == 2 ? 1 : 0);
  const size_t n = std::min(samples.size(), available);
  const uint8_t* p = packed.data();
  size_t i = 0;
  for (; i + 1 < n; i += 2, p += 3) {
    // The bytes 34h 12h ABh give the samples 234h and AB1h.
    samples[i] = static_cast<uint16_t>(p[0] | ((p[1] & 0x0F) << 8));
    samples[i + 1] = static_cast<uint16_t>((p[1] >> 4) | (p[2] << 4));
  }
  // An odd count ends here, using only p[0] and p[1] of the next triple.
  if (i < n) samples[i] = static_cast<uint16_t>(p[0] | ((p[1] & 0x0F) << 8));
  return n;
}

void FeederLineToPixel(std::span<const uint16_t> in, std::span<uint16_t> out) {
  const size_t n = std::min(in.size(), out.size());
  const size_t b = n / 6;
  // Where the k-th group's six samples go, counted back from each segment's end.
  const size_t ends[6] = {6 * b, 4 * b, 2 * b, 5 * b, 3 * b, b};
  // With 12 samples (b = 2), group 0 goes to 11, 7, 3, 9, 5, 1 and group 1 to 10, 6, 2, 8, 4, 0,
  // so segment s fills [s·b, (s+1)·b) from its end backwards.
  for (size_t k = 0; k < b; ++k) {
    const uint16_t* group = in.data() + 6 * k;
    for (size_t j = 0; j < 6; ++j) out[ends[j] - 1 - k] = group[j];
  }
  // Samples past the last whole group are copied unchanged to the same positions.
  std::copy(in.begin() + static_cast<long>(6 * b), in.begin() + static_cast<long>(n),
            out.begin() + static_cast<long>(6 * b));
}

namespace {

// planes[p] is the start of plane p in the source line; writes planeLength pixels of
// three samples each.
void InterleaveThree(const uint16_t* red, const uint16_t* green, const uint16_t* blue, size_t planeLength,
                     uint16_t* out) {
  for (size_t k = 0; k < planeLength; ++k) {
    *out++ = red[k];
    *out++ = green[k];
    *out++ = blue[k];
  }
}

}  // namespace

void LineToPixel(std::span<uint16_t> destination, std::span<const uint16_t> source, size_t lineStride,
                 size_t samplesPerLine, size_t lineCount, bool bothSides) {
  WriteLog("LineToPixel Start\n");
  for (size_t line = 0; line < lineCount; ++line) {
    const size_t start = line * lineStride;
    // A line that does not fit either span stops the loop, so later lines are not touched either.
    // The checks use subtraction, so the sum start + samplesPerLine is never formed.
    if (start > source.size() || samplesPerLine > source.size() - start || start > destination.size() ||
        samplesPerLine > destination.size() - start)
      break;
    const uint16_t* in = source.data() + start;
    uint16_t* out = destination.data() + start;
    if (bothSides) {
      const size_t plane = samplesPerLine / 6;
      // With 12 samples per line (plane = 2), the front takes samples 0-1, 4-5 and 8-9, and the
      // back takes 2-3, 6-7 and 10-11; the back's triples start 6 samples in. Samples past 6 ×
      // plane are left unwritten.
      InterleaveThree(in, in + 2 * plane, in + 4 * plane, plane, out);
      InterleaveThree(in + plane, in + 3 * plane, in + 5 * plane, plane, out + 3 * plane);
    } else {
      const size_t plane = samplesPerLine / 3;
      InterleaveThree(in, in + plane, in + 2 * plane, plane, out);
    }
  }
  WriteLog("LineToPixel End\n");
}
