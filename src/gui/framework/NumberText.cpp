/*
 * Parses whole numbers typed into edits within a given range, and formats micrometre values as
 * millimetre text without trailing zeros.
 */
#include "gui/framework/NumberText.h"

#include <charconv>
#include <cstdlib>

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lowest, int64_t highest) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  size_t last = text.find_last_not_of(" \t");
  // Spaces and tabs are trimmed, and an all-blank text is rejected. One leading '+' is dropped
  // because from_chars accepts only '-'. Trailing characters and int64 overflow give nullopt; "
  // +12 " gives 12.
  text = text.substr(first, last - first + 1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::string MicrometresAsMillimetres(int64_t micrometres) {
  bool negative = micrometres < 0;
  // Negation is done in unsigned arithmetic, so the smallest int64 still has a magnitude.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(micrometres) : micrometres;
  std::string text = std::to_string(magnitude / 1000);
  uint64_t fraction = magnitude % 1000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // The fraction is padded to three digits before zeros are trimmed: 1005 gives "005" and
    // "1.005", while 1500 gives "500", then "5", then "1.5".
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return negative ? "-" + text : text;
}
