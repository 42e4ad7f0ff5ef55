#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A whole decimal number typed into an edit: blanks around it, an optional sign, digits
// and nothing else. nullopt for anything else, or beyond the given range.
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lowest, int64_t highest);

// Micrometres as millimetres with no more decimals than needed: 355600 -> "355.6",
// 1000000 -> "1000", 12345 -> "12.345".
std::string MicrometresAsMillimetres(int64_t micrometres);
