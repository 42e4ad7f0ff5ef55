#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "adjust/CSumBuf.h"

// Dummy and gap pixels of the image sensors. A mask is a list of alternating run lengths,
// starting with a run to keep: keep k0, remove r1, keep k2, remove r3, ...

// The mask of an image sensor version (0 to 3; 2 and 3 have their own, every other version
// the common one) at 300 or 600 dpi; nothing at any other resolution.
std::optional<std::span<const int>> PixelMaskFor(int sensorVersion, int xResolution);

// Applies the mask to each of segmentCount equal segments of the buffer in turn (sides
// times colour planes) and answers the joined kept pixels; the line count travels along.
// Runs are cut at a segment's end; pixels past the mask's total are kept. Pixels past the
// last whole segment are dropped.
CSumBuf ApplyPixelMask(const CSumBuf& buffer, size_t segmentCount, std::span<const int> mask);
