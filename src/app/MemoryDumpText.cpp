/*
 * Builds the listing byte by byte, then swaps the trailing blank for CR LF or a dash at each line
 * or half-line boundary.
 */
#include "app/MemoryDumpText.h"

#include <fmt/format.h>

std::string FormatMemoryDump(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3 + bytes.size() / 16 * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += fmt::format("{:02X} ", bytes[i]);
    const size_t count = i + 1;
    if (count % 16 == 0) {
      // Drops the blank written after the byte.
      text.pop_back();
      text += "\r\n";
    } else if (count % 8 == 0) {
      text.pop_back();
      text += '-';
    }
  }
  return text;
}
