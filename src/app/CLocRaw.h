#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A translation file as read from disk: UTF-16 little-endian text, with or without the
// byte-order mark, lines ending in CR LF. Text is handed on as UTF-8, the encoding every
// text inside the tool uses, so the lookup compares the bytes the dialogs show.
class CLocRaw {
public:
  // Reads the whole file; false when it cannot be read.
  bool ReadFile(const std::filesystem::path& path);
  void Assign(std::vector<uint8_t> bytes) { m_bytes = std::move(bytes); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

  // The significant lines in file order: comments (first character ' or ;) dropped, empty
  // lines kept, "\n", "\t" and "\"" in other lines turned into line feed, tab and quote.
  // A lone CR or LF ends the text of its line.
  std::vector<std::string> SignificantLines() const;

private:
  std::vector<uint8_t> m_bytes;
};
