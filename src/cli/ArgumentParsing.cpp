/*
 * Converts command-line text into addresses, byte counts and byte lists. Any mismatch throws
 * CliUsageError with the argument's name in the message.
 */
#include "cli/ArgumentParsing.h"

#include <charconv>
#include <optional>

#include "app/HexField.h"
#include "cli/CliUsageError.h"

namespace {

// Answers -1 for a character that is not a hexadecimal digit; the caller turns that into an error.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

uint32_t ParseAddressArgument(const std::string& name, const std::string& text) {
  std::optional<uint32_t> address = ParseHexField(text);
  if (!address) {
    throw CliUsageError(name + " must be a hexadecimal address of at most 32 bits, not \"" + text + "\"");
  }
  return *address;
}

uint64_t ParseLengthArgument(const std::string& name, const std::string& text) {
  std::optional<uint64_t> length;
  // "0x" alone is only two characters, so it takes the decimal branch and is rejected. Hexadecimal
  // counts are limited to 32 bits by ParseHexField, decimal ones to 64.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (std::optional<uint32_t> hex = ParseHexField(text)) length = *hex;
  } else {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    // from_chars rejects signs and blanks, and the whole text must be consumed.
    if (error == std::errc() && next == end && !text.empty()) length = value;
  }
  // Zero is rejected here together with unparsable text.
  if (!length || *length == 0) {
    throw CliUsageError(name + " must be a byte count of at least 1 (decimal, or hexadecimal with 0x), not \"" +
                        text + "\"");
  }
  return *length;
}

std::vector<uint8_t> ParseHexBytesArgument(const std::string& name, const std::string& text) {
  std::vector<uint8_t> bytes;
  // Holds a pending first digit; a blank while one is pending fails, so "0 1" is an error but "01
  // 02" is accepted.
  int high = -1;  // first digit of a byte being read
  for (char c : text) {
    if (IsBlank(c)) {
      if (high >= 0) throw CliUsageError(name + ": every byte needs two hexadecimal digits");
      continue;
    }
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      throw CliUsageError(name + ": \"" + std::string(1, c) + "\" is not a hexadecimal digit");
    }
    if (high < 0) {
      high = digit;
    } else {
      // Example: "a0" gives 10·16 + 0 = 160.
      bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) throw CliUsageError(name + ": every byte needs two hexadecimal digits");
  if (bytes.empty()) throw CliUsageError(name + " must hold at least one byte");
  return bytes;
}
