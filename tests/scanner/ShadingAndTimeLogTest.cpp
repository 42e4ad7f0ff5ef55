// Decoding rules of the scanner object that need no device: shading coefficients, the time
// log, part numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// Checks three static decoders of CScanner that need no device. ShadingCoefficient maps a white
// level to a coefficient whose low six bits are zero: 0 gives 0, levels from 1 to 0x4001 saturate
// at 0xFFC0, and 0x8000 and 0xFFFF give 0x7FC0 and 0x4000. DecodeTimeLog splits data into 12-byte
// records: a 16-bit year, then month, day, hour, minute and second, an unused byte, and a code of
// up to 4 bytes that ends at a zero. A year of 0 becomes the translated "No Time" text, and a
// trailing partial record is dropped. PartNumberFor returns an empty string for identities shorter
// than 24 characters.
TEST(ShadingCoefficient, ConvertsWhiteLevelsToCoefficients) {
  struct Case {
    uint16_t value;
    uint16_t sent;
  };
  const Case cases[] = {
      {0, 0},           {1, 0xFFC0},      {0x3FFF, 0xFFC0}, {0x4000, 0xFFC0},
      {0x4001, 0xFFC0}, {0x8000, 0x7FC0}, {0xFFFF, 0x4000}, {0xC000, 0x5540},
      {0x5000, 0xCCC0}, {3000, 0xFFC0},
  };
  for (const Case& c : cases) EXPECT_EQ(CScanner::ShadingCoefficient(c.value), c.sent) << c.value;
}

CMsgBuffer TimeLogRecord(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                         uint8_t second, const char* code) {
  CMsgBuffer record(12);
  record.Set16(0, year);
  record.Set8(2, month);
  record.Set8(3, day);
  record.Set8(4, hour);
  record.Set8(5, minute);
  record.Set8(6, second);
  record.Set8(7, 0xEE);  // not used
  for (size_t i = 0; i < 4 && code[i]; ++i) record.Set8(8 + i, static_cast<uint8_t>(code[i]));
  return record;
}

TEST(TimeLog, RecordsBecomeTimeAndCodeTexts) {
  CMsgBuffer data;
  data.Append(TimeLogRecord(2024, 3, 7, 9, 5, 1, "E20A").Bytes());
  data.Append(TimeLogRecord(0, 12, 31, 23, 59, 59, "J01 ").Bytes());
  data.Append(TimeLogRecord(1999, 0, 0, 0, 0, 0, "AB").Bytes());
  data.Append(std::vector<uint8_t>{1, 2, 3});  // a partial record is ignored
  std::vector<std::string> times, codes;
  CScanner::DecodeTimeLog(data, times, codes);
  EXPECT_EQ(times, (std::vector<std::string>{"2024/03/07 09:05:01", "No Time", "1999/00/00 00:00:00"}));
  EXPECT_EQ(codes, (std::vector<std::string>{"E20A", "J01 ", "AB"}));
}

TEST(TimeLog, NoTimeIsLocalised) {
  SetTranslator([](std::string_view key) { return key == "No Time" ? std::string("Keine Zeit") : std::string(key); });
  std::vector<std::string> times, codes;
  CScanner::DecodeTimeLog(TimeLogRecord(0, 0, 0, 0, 0, 0, "X"), times, codes);
  SetTranslator(nullptr);
  EXPECT_EQ(times, std::vector<std::string>{"Keine Zeit"});
}

TEST(PartNumber, DependsOnProductAndUnit) {
  struct Case {
    const char* identity;
    const char* unit;
    const char* part;
  };
  const Case cases[] = {
      {"OSTRA   KX-M410         1.05", "MAIN", "QR7-3367"},
      {"OSTRA   KX-M410         1.05", "SUB", "QT2-5045"},
      {"OSTRA   KX-M400         B105", "", "QT2-5045"},
      {"OSTRA   KX-M500         1.05", "MAIN", "QR7-????"},
      {"OSTRA   KX-M500         1.05", "FPGA", "QT2-????"},
      {"OSTRA   KX-M410         ", "MAIN", "QR7-3367"},
      {"OSTRA   KX-M410        ", "MAIN", ""},
      {"OSTRA   KX-M410", "MAIN", ""},
      {"", "MAIN", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CScanner::PartNumberFor(c.identity, c.unit), c.part) << c.identity;
}

}  // namespace
