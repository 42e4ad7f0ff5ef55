/*
 * Reads one INI value per call, scanning lines while remembering whether the last section header
 * matched, and returns the first matching key's value trimmed and unquoted. Name matching folds
 * only ASCII letters. ParseProfileInt stands apart and turns a value's text into a 32-bit integer
 * that wraps.
 */
#include "platform/PrivateProfile.h"

#include <fstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// Called after trimming, so blanks inside the quotes stay; a lone quote or a mismatched pair is
// left as it is.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::string> ReadPrivateProfileValue(const std::filesystem::path& file,
                                                   std::string_view section, std::string_view key) {
  // Binary mode keeps the carriage return of a CRLF line, which Trim then removes.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string_view wantedSection = Trim(section);
  const std::string_view wantedKey = Trim(key);
  bool inSection = false;
  bool firstLine = true;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = line;
    if (firstLine && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    firstLine = false;
    text = Trim(text);
    if (text.empty() || text.front() == ';') continue;
    // Text after the last ']' is ignored, and a header that lacks one takes the rest of the line.
    // A repeated section is searched again, and keys before any header never match.
    if (text.front() == '[') {
      size_t close = text.rfind(']');
      std::string_view name = close == std::string_view::npos ? text.substr(1) : text.substr(1, close - 1);
      inSection = EqualNoCase(Trim(name), wantedSection);
      continue;
    }
    if (!inSection) continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualNoCase(Trim(text.substr(0, equals)), wantedKey)) continue;
    return std::string(StripQuotes(Trim(text.substr(equals + 1))));
  }
  return std::nullopt;
}

int32_t ParseProfileInt(std::string_view text) {
  // Only leading blanks are skipped. Parsing ends at the first character that is not a digit of
  // the base, so "  12abc" gives 12.
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  uint32_t base = 10;
  // The prefix needs a character after the '0': "0x1F" gives 31, and "0b102" stops at the '2',
  // giving 2.
  if (pos + 1 < text.size() && text[pos] == '0') {
    switch (text[pos + 1]) {
      case 'x': case 'X': base = 16; pos += 2; break;
      case 'o': case 'O': base = 8; pos += 2; break;
      case 'b': case 'B': base = 2; pos += 2; break;
      default: break;
    }
  }
  uint32_t value = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    if (digit >= base) break;
    value = value * base + digit;  // unsigned: wraps like the platform's conversion
  }
  // Negation is done in unsigned arithmetic, so "-5" becomes 0xFFFFFFFB and the cast yields -5.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}
