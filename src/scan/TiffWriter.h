#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Writes an uncompressed little-endian TIFF: a fixed 256-byte header (one directory of 12
// entries, the two resolutions as rationals at 160 and 168, the three bits-per-sample
// values at 224 for colour), then the rows, top row first, in one strip.
//
// samples holds height rows of stride 16-bit samples each (stride counted in samples).
// bits is the file's depth per pixel:
//   8   gray, one byte per pixel: each sample holds a 12-bit value, written shifted right by 4;
//   16  gray, each sample written as it is (little-endian);
//   24  RGB, three samples per pixel, each written as 8 bits like the 8-bit gray;
//   48  RGB, three 16-bit samples per pixel written as they are.
// Answers 0 when the file was written; -1, writing nothing, for any other depth and for a
// geometry that cannot be written (no width, a negative height, a stride shorter than a
// row, samples that do not hold every row, a file beyond 4 GiB), and when the file cannot
// be created or written.
int WriteTiffFile(const std::string& fileName, std::span<const uint16_t> samples, int width, int height,
                  size_t stride, int resolution, int bits);

// The 256-byte header for an image of that geometry (bits 8, 16, 24 or 48); every byte of
// it is filled for each file.
void BuildTiffHeader(uint8_t (&header)[256], uint32_t width, uint32_t height, uint32_t resolution, int bits,
                     uint32_t rowBytes);
