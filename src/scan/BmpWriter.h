#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Writes an uncompressed Windows bitmap: 14-byte file header, 40-byte information header,
// palette (1 bit: black and white; 8 bits: 256 grays; 24 bits: none), rows bottom-up padded
// to whole 32-bit words. pixels holds height rows of stride bytes each, top row first; a
// 24-bit row holds blue, green, red per pixel. A 1-bit row is written inverted (a set
// source bit is black). Both pixels-per-metre fields are resolution x 10000 / 254.
//
// Answers 0 when the file was written. Answers -1, writing nothing, for a geometry that
// cannot be written (no width, a negative height, a stride shorter than a row, pixels that
// do not hold every row, a file beyond 4 GiB) and when the file cannot be created or
// written. Any other bit depth creates the file empty and answers 0.
int WriteBmpFile(const std::string& fileName, std::span<const uint8_t> pixels, int width, int height,
                 int resolution, int bitsPerPixel, size_t stride);

// Bytes of one stored row (padded to 32-bit words) at a depth of 1, 8 or 24 bits; 0 for
// any other depth.
size_t BmpRowBytes(int width, int bitsPerPixel);
// Pixels per metre for dots per inch.
int32_t BmpPixelsPerMetre(int resolution);
