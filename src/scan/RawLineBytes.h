#pragma once
#include <cstdint>

// Bytes of one raw line as the scanner delivers it: samples per pixel x (sides x bits x
// width, rounded up to whole 16-bit words) / 8, sides being 2 for duplex. Computed in 64
// bits; negative inputs count as 0.
int64_t RawBytesPerLine(int32_t samplesPerPixel, bool duplex, int32_t bitsPerSample, int32_t width);
