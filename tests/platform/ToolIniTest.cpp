/*
 * Tests for reading the tool's INI file. SetToolIniPath picks the file, and an empty path goes
 * back to the default file beside the executable. ReadToolIniString and ReadToolIniInt look up a
 * section and key under profile-file rules, and ParseProfileInt turns text into a signed 32-bit
 * number. ScopedIni writes the given text into a fresh folder and restores the default path when
 * it ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/ToolIni.h"
#include "platform/PrivateProfile.h"
#include "platform/ProcessPaths.h"
#include "support/TestFolder.h"

using testsupport::TestFolder;

namespace {

// Uses the given INI text as the tool's INI file for the life of the object.
class ScopedIni {
public:
  // m_folder is built before this body runs, so the file exists before its path is set.
  explicit ScopedIni(std::string_view text) { SetToolIniPath(m_folder.Write("tool.ini", text)); }
  // An empty path switches back to the default file, so later tests do not read a file inside a
  // removed folder.
  ~ScopedIni() { SetToolIniPath({}); }

private:
  TestFolder m_folder;
};

// Mixes CRLF and LF line ends, blank padding, a key with an empty value, a line without '=', a
// commented line, and a section repeated later in other case.
constexpr const char* kIni =
    "\xEF\xBB\xBF; development values\r\n"
    "[CheckAnalog]\r\n"
    "CheckTrial=5\r\n"
    "  UssNoiseMax  =  200  \r\n"
    "RegiMidAnalogMin=\r\n"
    "[ Serial Number ]\n"
    "KES = KX123 ; not a comment\n"
    "Quoted=\"  spaced  \"\n"
    "Half=\"open\n"
    "NoEquals\n"
    ";Hidden=1\n"
    "[ScaleAdjust]\n"
    "MesurementLength=276.5\n"
    "[checkanalog]\n"
    "CheckTrial=9\n"
    "Late=8\n";

}  // namespace

TEST(ToolIni, PrivateProfileStringRules) {
  ScopedIni ini(kIni);
  struct Case { const char* section; const char* key; const char* expected; };
  // A ';' only hides a line when it starts the line, so the KES value keeps its " ; not a
  // comment". A lone opening quote is kept. A line without '=' defines no key.
  const Case cases[] = {
      {"CheckAnalog", "CheckTrial", "5"},          // first occurrence wins
      {"CHECKANALOG", "checktrial", "5"},          // names ignore case
      {"CheckAnalog", "UssNoiseMax", "200"},       // blanks around key and value go
      {"CheckAnalog", "RegiMidAnalogMin", ""},     // present but empty is not missing
      {"Serial Number", "kes", "KX123 ; not a comment"},
      {"Serial Number", "Quoted", "  spaced  "},  // matching quotes go, inner text stays
      {"Serial Number", "Half", "\"open"},
      {"Serial Number", "NoEquals", "<default>"},
      {"Serial Number", ";Hidden", "<default>"},
      {"CheckAnalog", "Late", "8"},                // a repeated section is still searched
      {"ScaleAdjust", "MesurementLength", "276.5"},
      {"Feeder", "WaitTime", "<default>"},
  };
  // Every case passes "<default>", so a missing key is told apart from a key present with an empty
  // value.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadToolIniString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
  }
}

TEST(ToolIni, IntegerRules) {
  ScopedIni ini(kIni);
  EXPECT_EQ(ReadToolIniInt(kIniSectionCheckAnalog, "CheckTrial", 3), 5);
  EXPECT_EQ(ReadToolIniInt(kIniSectionCheckAnalog, "UssNoiseMax", 255), 200);
  // Unlike the string read, which returns "", an empty value gives the integer default.
  EXPECT_EQ(ReadToolIniInt(kIniSectionCheckAnalog, "RegiMidAnalogMin", 77), 77) << "empty value";
  EXPECT_EQ(ReadToolIniInt(kIniSectionFeeder, "WaitTime", 2000), 2000);
  // A value with no leading digits gives 0, not the default, because the key is present.
  EXPECT_EQ(ReadToolIniInt(kIniSectionSerialNumber, "KES", 1), 0) << "no digits";
  // Parsing stops at the '.', so "276.5" reads as 276.
  EXPECT_EQ(ReadToolIniInt(kIniSectionScaleAdjust, "MesurementLength", 1), 276);
}

TEST(ToolIni, ParseProfileIntLikeThePlatform) {
  struct Case { const char* text; int32_t expected; };
  // Prefixes 0x, 0b and 0o pick base 16, 2 and 8, but a lone leading zero stays decimal ("08"
  // gives 8). Digits stop at the first non-digit. Values beyond 32 bits wrap, so 4294967295 gives
  // -1 and 2147483648 gives the lowest int. A sign separated from its digits gives 0.
  const Case cases[] = {
      {"42", 42},       {"  -17", -17},   {"+8", 8},        {"12abc", 12},
      {"abc", 0},       {"-", 0},         {"0x1F", 31},     {"0X10g", 16},
      {"0b101", 5},     {"0o17", 15},     {"08", 8},        {"4294967295", -1},
      {"2147483648", -2147483647 - 1},    {"- 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text), c.expected) << c.text;
}

TEST(ToolIni, StringIntoBufferIsCutToItsSize) {
  ScopedIni ini("[Serial Number]\nKES=ABCDEFGH\n");
  char buffer[5];
  std::memset(buffer, '#', sizeof buffer);
  // A 5-byte buffer holds four characters and the terminator, so "ABCDEFGH" comes back as "ABCD".
  EXPECT_EQ(ReadToolIniString("Serial Number", "KES", "KES", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "ABCD");
  EXPECT_EQ(ReadToolIniString("Serial Number", "Other", "KES", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "KES");
  char untouched[2] = {'x', 'y'};
  // With a size of 0, nothing is written into the buffer, not even a terminator.
  EXPECT_EQ(ReadToolIniString("Serial Number", "KES", "KES", untouched, 0), 1);
  EXPECT_EQ(untouched[0], 'x');
}

TEST(ToolIni, MissingFileGivesEveryDefault) {
  TestFolder folder;
  // A file that does not exist gives every default, both integer and string.
  SetToolIniPath(folder / "absent.ini");
  EXPECT_EQ(ReadToolIniInt("CheckAnalog", "CheckTrial", 3), 3);
  EXPECT_EQ(ReadToolIniString("Serial Number", "KES", "KES"), "KES");
  SetToolIniPath({});
}

TEST(ToolIni, DefaultFileSitsBesideTheExecutable) {
  // The default path is the executable's full path with ".ini" appended, not an extension
  // replaced.
  SetToolIniPath({});
  auto executable = ExecutablePath();
  ASSERT_TRUE(executable);
  EXPECT_EQ(executable->filename(), "platform_tests");
  EXPECT_EQ(ToolIniPath(), std::filesystem::path(executable->string() + ".ini"));
}
