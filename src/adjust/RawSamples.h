#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Unpacking and reordering of the sensor samples of adjustment reads (12 bits per sample).

// Two 12-bit samples in three bytes: first = b0 + (b1 & 0Fh) x 256, second = (b1 >> 4) +
// b2 x 16. Unpacks as many samples as both spans hold (an odd count ends with a sample
// taken from the first two bytes of a triple) and returns how many.
size_t Expand12To16Bit(std::span<const uint8_t> packed, std::span<uint16_t> samples);

// Packed bytes of n 12-bit samples.
constexpr size_t PackedBytesOf12Bit(size_t samples) { return (samples * 3 + 1) / 2; }

// A both-sides feeder line arrives as groups of six samples, one from each of the six
// sensor segments, each segment read from its end toward its start. Writes the line into
// pixel order (segments 0-2 the front side, 3-5 the back). Only whole groups are
// reordered; samples past the last whole group (a line that is no multiple of six) keep
// their places. out and in must have the same size and must not overlap.
void FeederLineToPixel(std::span<const uint16_t> in, std::span<uint16_t> out);

// Colour plane reordering of lines of samples. One side: three planes (red, green, blue,
// samplesPerLine / 3 each) become RGB triples. Both sides: six planes (front red, back red,
// front green, back green, front blue, back blue) become the front's RGB triples followed
// by the back's. lineStride is the distance between line starts in samples, for source
// and destination alike; every line must lie inside both spans (lines that do not are not
// touched); they must not overlap. Logs "LineToPixel Start" and "LineToPixel End".
void LineToPixel(std::span<uint16_t> destination, std::span<const uint16_t> source, size_t lineStride,
                 size_t samplesPerLine, size_t lineCount, bool bothSides);
