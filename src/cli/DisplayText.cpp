/*
 * Trims trailing zero bytes and blanks, then turns each byte below 0x20 and DEL into '?'; for
 * example "AB\t \0" becomes "AB?".
 */
#include "cli/DisplayText.h"

std::string DisplayText(std::string_view text) {
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  return out;
}
