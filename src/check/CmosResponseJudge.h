#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The judgement of the image sensors' LED response: with one LED lit, the lit channel must
// read within the white limits and every other channel within the black limits; a plane
// fails when more of its columns than the allowed percentage are out of range.
struct CmosLevelRange {
  int32_t min = 0;
  int32_t max = 0;
};

// Columns whose value lies outside [min, max].
size_t CountColumnsOutOfRange(std::span<const uint32_t> plane, CmosLevelRange range);

// True when count exceeds columns × rateMaxPercent / 100 (whole columns, rounded down).
bool CmosPlaneFails(size_t outOfRange, size_t columns, int rateMaxPercent);
