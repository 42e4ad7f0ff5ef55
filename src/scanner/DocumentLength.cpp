/*
 * Parses the entry text into micrometres with integer arithmetic only, then checks the result
 * against the page 1 document length bounds before anything is written.
 */
#include "scanner/DocumentLength.h"

#include <algorithm>
#include <cctype>

#include "scanner/CServiceUserData.h"

namespace {
// Beyond this many whole millimetres the value is out of bounds anyway; stop accumulating
// so no entry can overflow.
constexpr int64_t kIntegerCap = 1'000'000'000;
}  // namespace

int64_t MillimetreTextToMicrometres(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t whole = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // Capping at kIntegerCap keeps whole * 1000 far inside the int64 range.
    whole = std::min(whole * 10 + (text[at] - '0'), kIntegerCap);
    ++at;
  }
  int64_t fraction = 0;  // thousandths of a millimetre
  if (at < text.size() && text[at] == '.') {
    ++at;
    // Exactly three fraction digits are taken, a missing one counting as 0: "355.6" gives 600, and
    // further digits stay unread, so "1.2345" becomes 1234.
    for (int digit = 0; digit < 3; ++digit) {
      fraction *= 10;
      if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        fraction += text[at++] - '0';
    }
  }
  const int64_t micrometres = whole * 1000 + fraction;
  return negative ? -micrometres : micrometres;
}

std::optional<uint32_t> DocumentLengthFromEntry(std::string_view text) {
  const int64_t micrometres = MillimetreTextToMicrometres(text);
  // A negative entry falls below the lower bound, so the cast below only sees values from 355600
  // to 1000000.
  if (micrometres < CServiceUserData::kLowerDocumentLength ||
      micrometres > CServiceUserData::kUpperDocumentLength)
    return std::nullopt;
  return static_cast<uint32_t>(micrometres);
}
