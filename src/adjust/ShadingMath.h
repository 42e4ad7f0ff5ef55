#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "adjust/CSumBuf.h"

// The arithmetic of the shading step, apart from the reads.

// white - dark element by element; 0 where the dark value is not below the white one (a
// missing dark value counts as 0). The line count becomes the difference of the two
// counts, at least 1.
CSumBuf SubtractDark(const CSumBuf& white, const CSumBuf& dark);

// Turns a dark-corrected white profile into 8.8 fixed-point factors in place:
// (target AND FFFFFFh) x 256 / value; zero values stay 0.
void ToWhiteCoefficients(CSumBuf& profile, int32_t target);

// A feeder profile split per side, front then back: a colour profile (red, green, blue
// planes, each front half then back half) as the side's red, green and blue parts joined;
// a gray profile as its two halves.
std::pair<CSumBuf, CSumBuf> SplitProfileBySide(const CSumBuf& profile, bool colour);

// The values as little-endian 16-bit words (levels are 12-bit, so nothing is lost).
std::vector<uint8_t> ProfileBytes16(const CSumBuf& profile);
