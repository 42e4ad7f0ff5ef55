/*
 * Tests for DecideUserLevel. It tries the first line of a key file, then the stored
 * "General"/"Key" value, then a password prompt asked again until a known word or a cancel. Each
 * word is matched against the digests in the [Access] section of the tool INI, ignoring the word's
 * case. The fixture writes one digest per role, routes the log into its own folder, and scripts
 * the prompt through m_typed. Only the chosen level's name is logged, as "User = NAME"; the words
 * themselves never appear.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "app/Log.h"
#include "app/ToolIni.h"
#include "app/UserLevel.h"
#include "support/TestFolder.h"
#include "support/ScopedProfile.h"

using testsupport::TestFolder;
using testsupport::ScopedProfile;

namespace {

// An INI with one word per level (each word is the role name with "-WORD"), a profile and a
// log of their own, and a scripted password prompt.
class UserLevelTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string ini = "[Access]\n";
    // The roles are written in this order, and later tests depend on that order when the same word
    // fits two roles.
    for (const char* role : {"Service", "Checker", "SensorMonitor", "Factory", "Admin"}) {
      ini += std::string(role) + "=" + AccessWordLine(std::string(role) + "-word") + "\n";
    }
    SetToolIniPath(m_folder.Write("tool.ini", ini));
    SetLogPath(m_folder / "tool.log");
  }
  void TearDown() override {
    SetToolIniPath({});
    SetLogPath({});
  }

  // Builds the inputs for one decision and counts each prompt in m_prompts.
  UserLevelSources Sources(std::optional<std::string> keyFileLine) {
    UserLevelSources sources;
    // Without a line, the key file points at "no.key", which is never written, so the key file is
    // absent.
    sources.keyFile = keyFileLine ? m_folder.Write("tool.key", *keyFileLine) : m_folder / "no.key";
    sources.askPassword = [this]() -> std::optional<std::string> {
      ++m_prompts;
      // Returning nullopt stands for the user pressing Cancel.
      if (m_typed.empty()) return std::nullopt;  // Cancel
      std::string word = m_typed.front();
      m_typed.pop_front();
      return word;
    };
    return sources;
  }
  std::string Log() const { return m_folder.Read("tool.log"); }

  TestFolder m_folder;
  ScopedProfile m_profile;
  std::deque<std::string> m_typed;
  int m_prompts = 0;
};

}  // namespace

TEST_F(UserLevelTest, KeyFileWordInLowerCaseNeedsNoPassword) {
  // Only the first line counts and its CRLF is stripped; the lower-case word matches the digest
  // made from "Service-word".
  EXPECT_EQ(DecideUserLevel(Sources("service-word\r\nsecond line ignored\n")), kUserLevelService);
  EXPECT_EQ(m_prompts, 0);
  EXPECT_TRUE(Log().ends_with(" : User = SERVICE\r\n")) << Log();
  // Neither the word nor its upper-case form reaches the log.
  EXPECT_EQ(Log().find("service-word"), std::string::npos);
  EXPECT_EQ(Log().find("SERVICE-WORD"), std::string::npos);
}

TEST_F(UserLevelTest, UnknownWordsLeadToThePasswordUntilAKnownWord) {
  // "not a word", "nonsense" and "" all fail, and "factory-WORD" matches ignoring case. That makes
  // three prompts, and "admin-word" is never asked for.
  m_typed = {"nonsense", "", "factory-WORD", "admin-word"};
  EXPECT_EQ(DecideUserLevel(Sources("not a word")), kUserLevelFactory);
  EXPECT_EQ(m_prompts, 3);
  EXPECT_TRUE(Log().ends_with(" : User = FACTORY\r\n"));
  EXPECT_EQ(Log().find("nonsense"), std::string::npos);
  EXPECT_EQ(Log().find("factory"), std::string::npos);
  // A word accepted at the prompt is not written back as the stored key.
  EXPECT_EQ(m_profile.Store().ReadString("General", "Key"), std::nullopt) << "typed word never stored";
}

TEST_F(UserLevelTest, CancelEndsWithLevelZeroAndNoLogLine) {
  m_typed = {"wrong"};
  EXPECT_EQ(DecideUserLevel(Sources(std::nullopt)), kUserLevelNone);
  // With no key file and no stored key, prompt 1 returns "wrong" and prompt 2 cancels, so there
  // are two prompts and no log line.
  EXPECT_EQ(m_prompts, 2);
  EXPECT_EQ(Log(), "");
}

TEST_F(UserLevelTest, StoredKeyAsWordOrDigest) {
  struct Case { std::string stored; UserLevel level; };
  // A stored key in the "sha256:" form is compared as a digest: 64 zeros match no role, and
  // "short" is not a usable digest. Any other text, including a digest with its 7-character prefix
  // removed, is hashed as a word.
  const Case cases[] = {
      {AccessWordLine("checker-word"), kUserLevelChecker},
      {"sha256:" + std::string(64, '0'), kUserLevelNone},
      {"sha256:short", kUserLevelNone},
      {"Admin-Word", kUserLevelAdmin},
      {AccessWordLine("checker-word").substr(7), kUserLevelNone},  // a bare digest is a word
  };
  for (const Case& c : cases) {
    m_profile.Store().WriteString("General", "Key", c.stored);
    m_prompts = 0;
    EXPECT_EQ(DecideUserLevel(Sources(std::nullopt)), c.level) << c.stored;
    // Each failing stored key leads to exactly one prompt, which cancels because m_typed is empty.
    EXPECT_EQ(m_prompts, c.level == kUserLevelNone ? 1 : 0) << c.stored;
  }
  // An upper-case digest is the same digest.
  std::string upper = AccessWordLine("checker-word");
  // Upper-cases everything after the 7-character "sha256:" prefix.
  for (size_t i = 7; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  m_profile.Store().WriteString("General", "Key", upper);
  EXPECT_EQ(DecideUserLevel(Sources(std::nullopt)), kUserLevelChecker);
}

TEST_F(UserLevelTest, KeyFileComesBeforeTheStoredKey) {
  m_profile.Store().WriteString("General", "Key", AccessWordLine("admin-word"));
  // The key file wins, even though the stored key would give Admin.
  EXPECT_EQ(DecideUserLevel(Sources("SensorMonitor-word")), kUserLevelSensorMonitor);
  EXPECT_TRUE(Log().ends_with(" : User = None\r\n")) << "the sensor monitor logs as None";
}

TEST_F(UserLevelTest, WordsAreTriedInTheTablesOrder) {
  // The same word for Checker and Admin: the earlier level in the table wins.
  SetToolIniPath(m_folder.Write("same.ini", "[access]\nchecker=" + AccessWordLine("shared") +
                                                "\nADMIN=" + AccessWordLine("shared") + "\n"));
  // Section and key names match ignoring case, and Checker comes before Admin in the table, so
  // Checker wins.
  EXPECT_EQ(DecideUserLevel(Sources("shared")), kUserLevelChecker);
}

TEST_F(UserLevelTest, NoAccessSectionMeansNoWordIsKnown) {
  // A plain word and a bare "sha256:" are not valid digests, so every role gets an empty digest
  // and even the same text typed matches nothing.
  SetToolIniPath(m_folder.Write("empty.ini", "[Access]\nService=KX-SERVICE\nAdmin=sha256:\n"));
  m_typed = {"KX-SERVICE", "", "sha256:"};
  EXPECT_EQ(DecideUserLevel(Sources("KX-SERVICE")), kUserLevelNone);
  // The key file fails, the three typed words fail, and the fourth prompt cancels, giving four
  // prompts.
  EXPECT_EQ(m_prompts, 4);
  auto table = ReadAccessTable();
  // The table always has five entries, one per role, even when none of them is usable.
  ASSERT_EQ(table.size(), 5u);
  for (const AccessEntry& entry : table) EXPECT_EQ(entry.digest, "") << entry.key;
}

TEST(UserLevelNames, LogNames) {
  struct Case { int level; const char* name; };
  // Only 1, 3, 5 and 6 have names; every other level, including 7, which is past the table, logs
  // as "None".
  const Case cases[] = {{0, "None"}, {1, "SERVICE"}, {2, "None"}, {3, "CHECKER"},
                        {4, "None"}, {5, "FACTORY"}, {6, "ADMIN"}, {7, "None"}};
  for (const Case& c : cases) EXPECT_STREQ(UserLevelLogName(c.level), c.name) << c.level;
}
