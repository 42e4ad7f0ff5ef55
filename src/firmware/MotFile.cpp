/*
 * Turns Motorola S-record text into address records in two passes. LoadMotFile reads the file in
 * 64 KiB blocks and splits it into lines. ParseSRecord stores each data line's address, its raw
 * data digits and a check value for the data alone, without decoding them. Later, DecodeData
 * converts the digits to bytes and compares them with that check value, and DecodeAllRecords runs
 * it over the whole list. Parsing only marks a bad line, so the failure appears at decode time and
 * carries the line's number.
 */
#include "firmware/MotFile.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "firmware/CFirmwareFileError.h"

namespace {

// Lines shorter than this cannot be data lines, so they give empty records.
constexpr size_t kMinimumLine = 6;
// Type, count and checksum: the characters of a data line besides address and data.
constexpr size_t kFrameDigits = 6;

constexpr std::array<int8_t, 256> MakeHexTable() {
  std::array<int8_t, 256> table{};
  // Every byte that is not a hex digit maps to -1, so a negative HexDigit result marks a bad
  // character.
  for (auto& v : table) v = -1;
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<int8_t>(c - 'A' + 10);
  return table;
}
constexpr std::array<int8_t, 256> kHex = MakeHexTable();

int HexDigit(char c) { return kHex[static_cast<unsigned char>(c)]; }

// The value of the hex digits, or -1 when one of them is none.
int64_t HexValue(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Address digits per record type; 0 means the line carries no data and its record stays empty.
size_t AddressDigits(std::string_view type) {
  if (type == "S3") return 8;
  if (type == "S2") return 6;
  if (type == "S1") return 4;
  return 0;
}

// A line number of 0 means the line is unknown, and the message then has no "line N:" prefix.
[[noreturn]] void RecordFailure(const CAddressData& record, const std::string& what) {
  const size_t line = record.GetLineNumber();
  throw CFirmwareFileError(CFirmwareFileError::Kind::kRecord, static_cast<int>(line),
                           line ? fmt::format("line {}: {}", line, what) : what);
}

}  // namespace

void ParseSRecord(CAddressData& record, std::string_view line, size_t lineNumber) {
  // Reset first, so every early return leaves an empty record behind.
  record = CAddressData();
  if (line.size() < kMinimumLine) return;
  const size_t addressDigits = AddressDigits(line.substr(0, 2));
  if (addressDigits == 0) return;
  // A data line cut short has no room for its address and checksum.
  if (line.size() < addressDigits + kFrameDigits) {
    record.SetMalformed(lineNumber);
    return;
  }
  const int64_t count = HexValue(line.substr(2, 2));
  const int64_t address = HexValue(line.substr(4, addressDigits));
  const int64_t checksum = HexValue(line.substr(line.size() - 2));
  if (count < 0 || address < 0 || checksum < 0) {
    record.SetMalformed(lineNumber);
    return;
  }
  const uint32_t a = static_cast<uint32_t>(address);
  // Sum of the four address bytes modulo 256; for example, address 1234h gives 12h + 34h = 46h.
  const uint8_t addressSum = static_cast<uint8_t>(a + (a >> 8) + (a >> 16) + (a >> 24));
  // The data's own check: what remains of the line's checksum once count and address are
  // taken out of it.
  const uint8_t expected = static_cast<uint8_t>(~static_cast<uint8_t>(
      static_cast<uint8_t>(~static_cast<uint8_t>(checksum)) - addressSum - static_cast<uint8_t>(count)));
  // Worked example for the line "S105123401 02B1" without the space: its 14 characters minus 4
  // address and 6 frame digits leave 4 data digits. Count 05h plus address sum 46h plus data sum
  // 03h is 4Eh, so the checksum is B1h. The check value is then ~(~B1h − 46h − 05h) = ~03h = FCh,
  // which is ~sum in DecodeData.
  const size_t sourceLength = line.size() - addressDigits - kFrameDigits;
  record.SetSource(a, expected, std::string(line.substr(4 + addressDigits, sourceLength)), lineNumber);
}

void DecodeData(CAddressData& record) {
  // The malformed test comes before the decoded test, so a bad line fails on every call.
  if (record.IsMalformed()) RecordFailure(record, "the record's fields cannot be read");
  // Non-data lines and data lines with no data digits have empty text and are never decoded.
  if (record.IsDecoded() || record.GetSourceText().empty()) return;
  const std::string& text = record.GetSourceText();
  if (text.size() % 2 != 0) RecordFailure(record, "the record has an odd number of data digits");
  CByteArray bytes(text.size() / 2);
  uint8_t* out = bytes.GetData();
  uint8_t sum = 0;
  for (size_t i = 0; i < bytes.GetSize(); ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    // The OR of two ints is negative when either one is, so a single test catches both digits.
    if ((hi | lo) < 0) RecordFailure(record, "the record's data hold a character that is no hex digit");
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
    sum = static_cast<uint8_t>(sum + out[i]);
  }
  if (static_cast<uint8_t>(~sum) != record.GetExpectedCheck()) {
    RecordFailure(record, "the record's checksum does not match its contents");
  }
  record.SetDecoded(std::move(bytes));
}

uint64_t LoadMotFile(CAddressDataList& records, const std::string& path) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // The deleter closes the file on every exit, including the throws below.
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    // errno is read at once, before strerror or fmt can change it.
    const int error = errno;
    throw CFirmwareFileError(CFirmwareFileError::Kind::kOpen, error,
                             fmt::format("cannot open \"{}\": {}", path, std::strerror(error)));
  }
  // Lines are split out of large reads; a line may straddle two reads.
  std::string pending;
  std::array<char, 1 << 16> buffer;
  uint64_t total = 0;
  size_t lineNumber = 0;
  auto addLine = [&](std::string_view line) {
    // Drops the carriage return of CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto record = std::make_unique<CAddressData>();
    // Line numbers start at 1 and count every line, including empty and non-data ones.
    ParseSRecord(*record, line, ++lineNumber);
    total += record->GetLength();
    records.Add(std::move(record));
  };
  for (;;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got == 0) {
      if (std::ferror(file.get())) {
        const int error = errno;
        throw CFirmwareFileError(CFirmwareFileError::Kind::kRead, error,
                                 fmt::format("cannot read \"{}\": {}", path, std::strerror(error)));
      }
      break;
    }
    std::string_view chunk(buffer.data(), got);
    for (size_t newline; (newline = chunk.find('\n')) != std::string_view::npos;) {
      // With no partial line pending, the line is parsed straight from the buffer; otherwise it is
      // joined to the pending start first.
      if (pending.empty()) {
        addLine(chunk.substr(0, newline));
      } else {
        pending.append(chunk.substr(0, newline));
        addLine(pending);
        pending.clear();
      }
      chunk.remove_prefix(newline + 1);
    }
    // Whatever follows the last newline waits for the next read.
    pending.append(chunk);
  }
  // A last line with no newline after it is still parsed.
  if (!pending.empty()) addLine(pending);
  return total;
}

void DecodeAllRecords(CAddressDataList& records) {
  // Stops at the first throw; records before it stay decoded.
  for (size_t i = 0; i < records.GetCount(); ++i) DecodeData(records.GetAt(i));
}
