/*
 * Parses a millimetre text into integer micrometres, one digit at a time, clamping at 10^15 so
 * int64 arithmetic cannot overflow.
 */
#include "app/DecimalMillimetres.h"

namespace {

constexpr int64_t kSaturation = 1'000'000'000'000'000;  // micrometres
constexpr int kMicrometreDigits = 3;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int64_t> ParseMillimetresAsMicrometres(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  int64_t micrometres = 0;
  bool anyDigit = false;
  size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    // Past 10^15 the digits are still consumed but no longer added, so the value stays below about
    // 10^16.
    if (micrometres < kSaturation) micrometres = micrometres * 10 + (text[i] - '0');
  }
  // Whole millimetres to micrometres, then the first three decimals; later ones are dropped.
  micrometres = micrometres >= kSaturation / 1000 ? kSaturation : micrometres * 1000;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int64_t scale = 100;
    for (int digits = 0; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      anyDigit = true;
      if (digits < kMicrometreDigits && micrometres < kSaturation) {
        micrometres += (text[i] - '0') * scale;
        scale /= 10;
      }
    }
  }
  // Rejects a lone sign, a lone '.' and any trailing character such as "e3" or a second '.'. Texts
  // like "12." and ".5" are accepted, giving 12000 and 500.
  if (!anyDigit || i != text.size()) return std::nullopt;
  if (micrometres > kSaturation) micrometres = kSaturation;
  return negative ? -micrometres : micrometres;
}
