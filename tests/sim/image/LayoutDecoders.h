#pragma once
// Decoders of the device's raw lines, written in the test independently of the tool's code:
// the adjustment reads' 12-bit packing, feeder readout order and dummy/gap masks, and the
// ordinary scans' sensor segment tables with their raw orders.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace simtest {

// One decoded line: for each side and colour plane the image pixels, left to right.
using DecodedLine = std::array<std::array<std::vector<uint16_t>, 3>, 2>;

// Two samples in three bytes: first = b0 + (b1 & 0x0F) × 256, second = (b1 >> 4) + b2 × 16.
std::vector<uint16_t> Expand12To16Bit(const uint8_t* bytes, size_t sampleCount);

// A both-sides feeder line of n samples (n a multiple of 6, b = n / 6): group k's six
// samples go to 6b−1−k, 4b−1−k, 2b−1−k, 5b−1−k, 3b−1−k, b−1−k.
std::vector<uint16_t> FeederLineToPixel(const std::vector<uint16_t>& raw);

// The dummy and gap pixel table of a sensor version at 300 or 600 dpi (keep, remove, ...).
std::vector<int> PixelMaskTable(int sensorVersion, int dpi);
std::vector<uint16_t> ApplyMask(const std::vector<uint16_t>& segment, const std::vector<int>& table);

// An adjustment read's line (12 bits per sample): width pixels per side, each colour
// plane reordered when both sides are read, masks applied per side and plane.
DecodedLine DecodeAdjustmentLine(const uint8_t* line, int sensorVersion, int dpi, size_t width, int sides, int planes);

// An ordinary scan's 8-bit line over the full sensor width: the segment tables of layout
// A, B or C (by sensor version), part lengths at 600 dpi scaled to the resolution (halved
// at 300), the raw order walked once per position along the segments; colour lines hold
// three such planes. Returns the kept pixels of each side, the back mirrored.
DecodedLine DecodeOrdinaryLine(const uint8_t* line, int sensorVersion, int dpi, size_t width, int sides, int planes);
size_t OrdinaryKeptPerSide(int sensorVersion, int dpi);

// Bytes of one raw line: planes × (sides × bits × width rounded up to 16 bits) / 8.
size_t RawBytesPerLine(size_t width, int sides, int bits, int planes);

}  // namespace simtest
