#pragma once
#include <cstdint>
#include <span>

// Edge searches in an 8-bit level profile, used by the registration and scale adjustments.
// A position i matches when the level distance positions after it, less the level distance
// positions before it (direction 0; direction 1 the other way round), exceeds threshold.
// Margin positions are left out at both ends, and only positions whose two compared
// samples lie inside the profile are looked at. Any other direction finds nothing. Each
// search logs what it found; 0 means no edge.

// From the start: answers the position after the edge (i + distance).
int SearchTopEdge(std::span<const uint8_t> profile, int direction, int threshold, int margin, int distance);
// From the end: answers the distance of the edge from the end (n - i).
int SearchBtmEdge(std::span<const uint8_t> profile, int direction, int threshold, int margin, int distance);
// The two profiles' results averaged (integer division by 2).
int SearchTopEdgePair(std::span<const uint8_t> first, std::span<const uint8_t> second, int direction,
                      int threshold, int margin, int distance);
int SearchBtmEdgePair(std::span<const uint8_t> first, std::span<const uint8_t> second, int direction,
                      int threshold, int margin, int distance);
