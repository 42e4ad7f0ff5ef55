#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The document length entry: a decimal number of millimetres, stored in micrometres.

// The text every refused entry shows (localised by the caller).
inline constexpr const char* kInvalidParameterError = "Invalid Parameter Error";

// Reads a decimal number of millimetres the way the entry box takes it (leading blanks, an
// optional sign, digits, a point and more digits; anything after is ignored; no number reads
// as 0) and converts it to micrometres, dropping any fraction of a micrometre. Exact decimal
// arithmetic, so "355.6" is 355600 and not one less.
int64_t MillimetreTextToMicrometres(std::string_view text);

// The micrometres to write, or nullopt when the entry lies outside the document length
// bounds (355.6 mm to 1000 mm).
std::optional<uint32_t> DocumentLengthFromEntry(std::string_view text);
