/*
 * Converts byte blocks to and from hexadecimal and padded base64 text. Each decoder checks the
 * text's length first, then every digit, and throws std::invalid_argument on the first bad one.
 */
#include "model/ByteCodec.h"

#include <stdexcept>

namespace sim {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both letter cases are accepted, although ToHex writes upper case only.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string ByteCodec::ToHex(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text.push_back(kHexDigits[b >> 4]);
    text.push_back(kHexDigits[b & 0x0F]);
  }
  return text;
}

std::vector<uint8_t> ByteCodec::FromHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::invalid_argument("hex text of odd length");
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) throw std::invalid_argument("not a hex digit");
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return bytes;
}

std::string ByteCodec::ToBase64(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Each full group of three bytes becomes four six-bit digits, most significant first.
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) text.push_back(kBase64Digits[(v >> shift) & 0x3F]);
  }
  const size_t rest = bytes.size() - i;
  // One leftover byte gives two digits and "==", and two leftover bytes give three digits and "=";
  // for example, the single byte 4Dh becomes "TQ==".
  if (rest > 0) {
    uint32_t v = uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
    text.push_back(kBase64Digits[(v >> 18) & 0x3F]);
    text.push_back(kBase64Digits[(v >> 12) & 0x3F]);
    text.push_back(rest == 2 ? kBase64Digits[(v >> 6) & 0x3F] : '=');
    text.push_back('=');
  }
  return text;
}

std::vector<uint8_t> ByteCodec::FromBase64(const std::string& text) {
  // Empty text decodes to no bytes.
  if (text.size() % 4 != 0) throw std::invalid_argument("base64 text of bad length");
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    int values[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // '=' counts as padding only in the last quad, and only as its third or fourth character, so
      // "AB=C" fails at the C and "A===" fails at its second character.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        values[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) throw std::invalid_argument("base64 padding in the middle");
      values[k] = Base64Value(c);
      if (values[k] < 0) throw std::invalid_argument("not a base64 digit");
    }
    // Padded digits count as zero, and the padding count then drops one or two trailing bytes, so
    // a quad ending in "==" yields one byte.
    const uint32_t v = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) | (uint32_t(values[2]) << 6) |
                       uint32_t(values[3]);
    bytes.push_back(static_cast<uint8_t>(v >> 16));
    if (padding < 2) bytes.push_back(static_cast<uint8_t>(v >> 8));
    if (padding < 1) bytes.push_back(static_cast<uint8_t>(v));
  }
  return bytes;
}

}  // namespace sim
