/*
 * Builds the raw lines the virtual scanner sends, from a geometry and a picture or level function.
 * When the width equals the full sensor line, each side is three segments, each a shown part and a
 * dummy part. EncodeLine then interleaves the segments position by position in readout order,
 * mirroring the back side; other widths are sent side by side. EncodeLine12 serves the adjustment
 * reads with its own six-segment order. Pack turns each plane into 8, 12 or 16-bit bytes padded to
 * whole 16-bit words.
 */
#include "RawPageEncoder.h"

#include <algorithm>

namespace {

// One segment as the sensor is built: a first and a second part, which of them shows the
// page, and when it is read out.
struct Seg {
  bool keepFirst;
  int first;
  bool keepSecond;
  int second;
  int order;
};

// Front then back, per layout, at 600 dpi.
const Seg kA[2][3] = {{{false, 22, true, 1850, 4}, {true, 1404, false, 468, 2}, {true, 1850, false, 22, 5}},
                      {{false, 22, true, 1850, 0}, {true, 1404, false, 468, 3}, {true, 1850, false, 22, 1}}};
const Seg kB[2][3] = {{{false, 48, true, 1680, 4}, {true, 1728, false, 0, 2}, {true, 1696, false, 32, 5}},
                      {{false, 48, true, 1680, 0}, {true, 1728, false, 0, 3}, {true, 1696, false, 32, 1}}};
const Seg kC[2][3] = {{{false, 80, true, 1648, 4}, {true, 1728, false, 0, 2}, {true, 1728, false, 0, 5}},
                      {{false, 80, true, 1648, 0}, {true, 1728, false, 0, 3}, {true, 1728, false, 0, 1}}};

Seg At(const RawGeometry& g, int side, int k) {
  const Seg(&table)[2][3] = g.layoutType == 2 ? kB : g.layoutType == 3 ? kC : kA;
  Seg s = table[side][k];
  // Scaled by integer division: at 300 dpi, 1850 becomes 925 and 22 becomes 11.
  s.first = s.first * g.xResolution / 600;
  s.second = s.second * g.xResolution / 600;
  return s;
}

// Only the full sensor width is segmented: 11232 x 300 / 1200 = 2808 for layouts below 2, and
// 10368 x 600 / 1200 = 5184 for layouts 2 and 3 at 600 dpi.
bool Segmented(const RawGeometry& g) { return g.width == SensorLineWidth(g.layoutType, g.xResolution); }

int Kept(const Seg& s) { return (s.keepFirst ? s.first : 0) + (s.keepSecond ? s.second : 0); }

int Sides(const RawGeometry& g) { return g.duplex ? 2 : 1; }

size_t PlaneSize(const RawGeometry& g) {
  const size_t bits = static_cast<size_t>(Sides(g)) * static_cast<size_t>(g.bits) * static_cast<size_t>(g.width);
  // Rounded up to whole 16-bit words. A duplex 12-bit line of width 2808 is 67392 bits, or 8424
  // bytes; a simplex 12-bit width of 5 is 60 bits, padded to 64, or 8 bytes.
  return (bits + 15) / 16 * 16 / 8;
}

// What segment k of a side shows at position s of its readout.
uint16_t SegmentSample(const RawGeometry& g, int side, int k, int s, int plane, int y, const Picture& picture) {
  const Seg seg = At(g, side, k);
  int keptBefore = 0;
  for (int j = 0; j < k; ++j) keptBefore += Kept(At(g, side, j));
  int index = -1;  // the sample's place among the segment's kept pixels
  // Positions in the first part come first. A kept second part follows the first part's pixels
  // only when that part is kept too. In kA front segment 0 at 600 dpi, positions 0 to 21 are
  // dummies and position 22 is kept pixel 0.
  if (s < seg.first) {
    if (seg.keepFirst) index = s;
  } else if (s < seg.first + seg.second) {
    if (seg.keepSecond) index = (seg.keepFirst ? seg.first : 0) + (s - seg.first);
  }
  if (index < 0) return kDummy;
  int x = keptBefore + index;
  // The back side is mirrored, so its kept pixel 0 is the picture's last kept column.
  if (side == 1) x = KeptWidth(g) - 1 - x;
  return PictureSample(g, picture(side, plane, x, y));
}

std::vector<uint8_t> Pack(const std::vector<uint16_t>& samples, const RawGeometry& g) {
  std::vector<uint8_t> packed;
  if (g.bits == 8) {
    for (uint16_t v : samples) packed.push_back(static_cast<uint8_t>(v));
  } else if (g.bits == 16) {
    for (uint16_t v : samples) {
      packed.push_back(static_cast<uint8_t>(v >> 8));
      packed.push_back(static_cast<uint8_t>(v));
    }
  } else {
    for (size_t i = 0; i < samples.size(); i += 2) {
      const uint16_t a = samples[i];
      // Two 12-bit samples fill three bytes, and an odd last one is paired with 0: 0x123 and 0xABC
      // give 0x23, 0xC1, 0xAB.
      const uint16_t c = i + 1 < samples.size() ? samples[i + 1] : 0;
      packed.push_back(static_cast<uint8_t>(a & 0xFF));
      packed.push_back(static_cast<uint8_t>(((a >> 8) & 0x0F) | ((c & 0x0F) << 4)));
      packed.push_back(static_cast<uint8_t>(c >> 4));
    }
  }
  packed.resize(PlaneSize(g), 0);
  return packed;
}

}  // namespace

uint8_t TestPicture(int side, int plane, int x, int y) {
  // Taking the sum modulo 251 keeps every value within one byte.
  return static_cast<uint8_t>((x * 7 + y * 3 + side * 50 + plane * 90) % 251);
}

uint16_t PictureSample(const RawGeometry& g, uint8_t level) {
  // Deeper samples put the level in the upper bits with 5 below it: 248 becomes 248 << 4 | 5 =
  // 3973.
  return g.bits == 8 ? level : static_cast<uint16_t>(level << 4 | 5);
}

int SensorLineWidth(int layoutType, int xResolution) {
  return (layoutType >= 2 ? 10368 : 11232) * xResolution / 1200;
}

size_t RawLineSize(const RawGeometry& g) { return static_cast<size_t>(g.planes) * PlaneSize(g); }

int KeptWidth(const RawGeometry& g) {
  if (!Segmented(g)) return g.width;
  int kept = 0;
  for (int k = 0; k < 3; ++k) kept += Kept(At(g, 0, k));
  return kept;
}

int SideStart(const RawGeometry& g, int side) {
  if (side == 0) return 0;
  if (!Segmented(g)) return g.width;
  int total = 0;
  // The back side starts after every readout position of the front, dummies included, which adds
  // up to the width because the segments fill it.
  for (int k = 0; k < 3; ++k) total += At(g, 0, k).first + At(g, 0, k).second;
  return total;
}

std::vector<uint8_t> EncodeLine(const RawGeometry& g, int y, const Picture& picture) {
  std::vector<uint8_t> line;
  for (int plane = 0; plane < g.planes; ++plane) {
    std::vector<uint16_t> samples;
    if (Segmented(g)) {
      // Each segment is a third of the side width long, so each position yields one sample per
      // segment. That is six per position in duplex, and only the front's orders 2, 4 and 5 in
      // simplex.
      const int positions = g.width / 3;
      for (int s = 0; s < positions; ++s)
        for (int order = 0; order < 6; ++order)
          for (int side = 0; side < Sides(g); ++side)
            for (int k = 0; k < 3; ++k)
              if (At(g, side, k).order == order) samples.push_back(SegmentSample(g, side, k, s, plane, y, picture));
    } else {
      for (int side = 0; side < Sides(g); ++side)
        for (int x = 0; x < g.width; ++x) samples.push_back(PictureSample(g, picture(side, plane, x, y)));
    }
    const std::vector<uint8_t> packed = Pack(samples, g);
    line.insert(line.end(), packed.begin(), packed.end());
  }
  return line;
}

std::vector<uint8_t> EncodeLine12(const RawGeometry& g, const Levels& levels) {
  std::vector<uint8_t> line;
  const int n = Sides(g) * g.width;
  for (int plane = 0; plane < g.planes; ++plane) {
    std::vector<uint16_t> pixels(static_cast<size_t>(n));
    for (int side = 0; side < Sides(g); ++side)
      for (int c = 0; c < g.width; ++c) pixels[static_cast<size_t>(side * g.width + c)] = levels(side, plane, c);
    std::vector<uint16_t> sent = pixels;
    if (g.duplex) {
      // Six segments of b pixels; group k takes one pixel of each, read from the segments'
      // ends: segments 5, 3, 1, 4, 2, 0 in that order.
      const int b = n / 6;
      const int segmentOfSlot[6] = {5, 3, 1, 4, 2, 0};
      // Each group of six takes, slot by slot, the pixel k from the end of the segment named in
      // segmentOfSlot, so the last pixel of segment 5 is sent first.
      for (int k = 0; k < b; ++k)
        for (int j = 0; j < 6; ++j)
          sent[static_cast<size_t>(6 * k + j)] = pixels[static_cast<size_t>(segmentOfSlot[j] * b + b - 1 - k)];
    }
    const std::vector<uint8_t> packed = Pack(sent, g);
    line.insert(line.end(), packed.begin(), packed.end());
  }
  return line;
}
