/*
 * Tests for the common log. StartCommonLog reads the stored "WRITELOG" switch into an archive.
 * When the switch is on, it deletes any old log file in the temporary folder and sends WriteLog
 * output there. Each message gets a time and ID prefix and has its lone line feeds turned into
 * CRLF. The fixture points TMPDIR at a folder of its own and clears the log path after each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/Log.h"
#include "support/TestFolder.h"
#include "support/ScopedEnv.h"
#include "support/ScopedProfile.h"

using testsupport::TestFolder;
using testsupport::ScopedEnv;
using testsupport::ScopedProfile;

namespace {

// A log in a temporary folder of its own, switched by the stored "WRITELOG".
class LogTest : public ::testing::Test {
protected:
  // The log path is process-wide, so it is cleared before the folder goes away; later tests then
  // never write into a removed folder.
  void TearDown() override { SetLogPath({}); }

  // Passing nullopt leaves "WRITELOG" unset, which tests the case where the switch is missing.
  int32_t Start(std::optional<int32_t> writeLog) {
    if (writeLog) m_profile.Store().WriteLong("General", "WRITELOG", *writeLog);
    return StartCommonLog(m_switch);
  }
  std::filesystem::path LogFile() const { return m_temp.Path() / kLogFileName; }
  std::string LogText() const { return m_temp.Read(kLogFileName); }

  ScopedProfile m_profile;
  TestFolder m_temp;
  // Members are built in declaration order, so m_temp already exists when its path is put into
  // TMPDIR.
  ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path().string()};
  CKdvArchiveLong m_switch;
};

// Matches year/month/day with month and day padded by spaces, an hour padded by a space,
// zero-padded minutes and seconds, three millisecond digits, and an ID right-aligned in eight hex
// columns.
const std::string kPrefixPattern =
    R"(\d{4}/[ 1]\d/[ 1-3]\d [ 12]\d:[0-5]\d:[0-5]\d\.\d{3}   ID\([ 0-9A-F]{7}[0-9A-F]\) : )";

}  // namespace

TEST_F(LogTest, SwitchedOffWritesNothingAndLeavesAnOldLogAlone) {
  m_temp.Write(kLogFileName, "old run\r\n");
  EXPECT_EQ(Start(std::nullopt), 0);
  EXPECT_TRUE(GetLogPath().empty());
  // The formatted length is returned even though logging is off: "hello 5\n" is 8 characters.
  EXPECT_EQ(WriteLog("hello %d\n", 5), 8);
  EXPECT_EQ(LogText(), "old run\r\n");

  std::filesystem::remove(LogFile());
  EXPECT_EQ(Start(0), 0);
  WriteLog("hello\n");
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(LogTest, SwitchedOnStartsAFreshLogWithLineEndsTurnedIntoCrLf) {
  m_temp.Write(kLogFileName, "old run\r\n");
  EXPECT_EQ(Start(1), 1);
  EXPECT_EQ(m_switch.GetValue(), 1);
  EXPECT_EQ(GetLogPath(), LogFile());
  EXPECT_FALSE(std::filesystem::exists(LogFile())) << "the old log is deleted at start";

  // The count is taken before line-end conversion: "A\nB\r\n" is 5 characters, although 6 bytes
  // reach the file.
  EXPECT_EQ(WriteLog("A\nB\r\n"), 5);
  EXPECT_EQ(WriteLog("value %s=%d\n", "X", -3), 11);
  EXPECT_TRUE(std::regex_match(LogText(), std::regex(kPrefixPattern + "A\r\nB\r\n" +
                                                     kPrefixPattern + "value X=-3\r\n")))
      << LogText();
}

TEST_F(LogTest, LongMessagesAreCutTo1023CharactersOnACharacterBoundary) {
  Start(1);
  const std::string ascii(2000, 'x');
  // 2000 characters go in and only 1023 come out.
  EXPECT_EQ(WriteLog("%s", ascii.c_str()), 1023);
  // 1022 ASCII characters then a three-byte character that would end beyond the buffer.
  const std::string wide = std::string(1022, 'y') + "\xE3\x81\x82";
  // The 1022 y's plus 3 bytes would make 1025, so the whole three-byte character is dropped and
  // 1022 is returned.
  EXPECT_EQ(WriteLog("%s", wide.c_str()), 1022);
  const std::string text = LogText();
  EXPECT_NE(text.find(std::string(1023, 'x')), std::string::npos);
  EXPECT_EQ(text.find(std::string(1024, 'x')), std::string::npos);
  // The file ends right after the y's, with no CRLF after a cut message.
  EXPECT_TRUE(text.ends_with(" : " + std::string(1022, 'y'))) << "no half character at the end";
}

TEST(LogFormat, PrefixAndLineEnds) {
  // 0x1A2B is printed right-aligned as "    1A2B", and hour 9 is printed as " 9" while minute 5 is
  // printed as "05".
  EXPECT_EQ(FormatLogPrefix(2024, 3, 7, 9, 5, 1, 42, 0x1A2B), "2024/ 3/ 7  9:05:01.042   ID(    1A2B) : ");
  EXPECT_EQ(FormatLogPrefix(2025, 12, 31, 23, 59, 58, 999, 0xDEADBEEF),
            "2025/12/31 23:59:58.999   ID(DEADBEEF) : ");
  struct Case { const char* in; const char* out; };
  // Only a line feed without a CR before it gains one; an existing CRLF is kept as it is, and a
  // bare CR is left alone.
  const Case cases[] = {
      {"A\nB\r\n", "A\r\nB\r\n"}, {"\n", "\r\n"}, {"\r\n\n", "\r\n\r\n"},
      {"a\rb", "a\rb"},           {"", ""},       {"x\n\n", "x\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLogLineEnds(c.in), c.out) << c.in;
}
