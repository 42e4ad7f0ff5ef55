#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Reads a length typed in millimetres ("355.6", "1000", "-2", "+12.25") and gives it in
// micrometres with the fraction of a micrometre dropped. The text is read as an exact
// decimal, never through floating point, so 355.6 gives 355600 and not 355599. Blanks
// around the number are ignored. Magnitudes beyond what any length can be saturate at
// +/- 10^15 micrometres, which every bound check refuses. nullopt when the text is not a
// plain decimal number (no digits, exponents, other characters).
std::optional<int64_t> ParseMillimetresAsMicrometres(std::string_view text);
