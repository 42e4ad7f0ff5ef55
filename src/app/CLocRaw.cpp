/*
 * Reads a UTF-16LE translation file into memory and splits it into UTF-8 lines, dropping comment
 * lines and replacing three backslash escapes. ReadFile or Assign must fill the bytes before
 * SignificantLines is called.
 */
#include "app/CLocRaw.h"

#include <fstream>
#include <iterator>

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// Encodes one code point in 1 to 4 UTF-8 bytes, chosen by its range. Example: U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string ToUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one forms one code point. Example: D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);  // a half pair has no character
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string ReplaceEscapes(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    // A backslash at the end of a line, or before any other character, is kept as it is along with
    // that character.
    if (line[i] == '\\' && i + 1 < line.size()) {
      char next = line[i + 1];
      char replacement = next == 'n' ? '\n' : next == 't' ? '\t' : next == '"' ? '"' : 0;
      if (replacement) {
        out.push_back(replacement);
        ++i;
        continue;
      }
    }
    out.push_back(line[i]);
  }
  return out;
}

}  // namespace

bool CLocRaw::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The extra parentheses stop the vector declaration from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  m_bytes = std::move(bytes);
  return true;
}

std::vector<std::string> CLocRaw::SignificantLines() const {
  // Units are read little-endian: bytes 0x41 0x00 are 'A'.
  const size_t unitCount = m_bytes.size() / 2;  // an odd last byte is no character
  auto unitAt = [this](size_t i) {
    return static_cast<char16_t>(m_bytes[2 * i] | (m_bytes[2 * i + 1] << 8));
  };
  size_t pos = (unitCount > 0 && unitAt(0) == 0xFEFF) ? 1 : 0;

  std::vector<std::string> lines;
  while (pos < unitCount) {
    // The line runs to the next CR LF pair or to the end of the data.
    size_t end = pos;
    while (end < unitCount && !(unitAt(end) == kCr && end + 1 < unitCount && unitAt(end + 1) == kLf)) {
      ++end;
    }
    std::u16string units;
    for (size_t i = pos; i < end; ++i) {
      char16_t unit = unitAt(i);
      if (unit == kCr || unit == kLf) break;
      units.push_back(unit);
    }
    // Skips the CR LF pair. A lone CR or LF stopped the text copy above but not the line search,
    // so the rest of such a line is dropped.
    pos = end < unitCount ? end + 2 : unitCount;

    std::string text = ToUtf8(units);
    // The comment test looks at the first byte after conversion; an empty line is kept as an empty
    // string.
    if (!text.empty() && (text.front() == '\'' || text.front() == ';')) continue;
    if (text.find('\\') != std::string::npos) text = ReplaceEscapes(text);
    lines.push_back(std::move(text));
  }
  return lines;
}
