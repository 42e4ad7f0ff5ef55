/*
 * Tests the UTF-16 translation tables that CLocText loads from a list of candidate files, using
 * the first one that can be read. A table starts with lines that map language identifiers to names
 * and ends that part at the first empty line. After that come entries separated by empty lines:
 * each entry has an English line and one line per language. Translate returns the line for the
 * current language, or the English text itself when there is no match. CLocRaw does the splitting
 * into significant lines. InstallLocalisation picks the language from the locale environment and
 * makes the table the global translator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "app/CLocRaw.h"
#include "app/CLocText.h"
#include "platform/Translate.h"
#include "support/TestFolder.h"
#include "support/ScopedEnv.h"

using testsupport::TestFolder;
using testsupport::ScopedEnv;

namespace {

// The file's bytes: UTF-16 little-endian, with or without the byte-order mark.
std::string Utf16File(std::u16string_view text, bool byteOrderMark = true) {
  // Writes each UTF-16 code unit low byte first. Surrogates are already separate units in the u16
  // string, so no pairing is needed here.
  std::string bytes;
  if (byteOrderMark) bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The table covers each rule the tests probe: a language 0, an empty German translation, a
// Japanese line separated from its entry by an empty line, escapes, a valid and a lone surrogate,
// a bare LF inside a line, and a last line without CR LF.
constexpr std::u16string_view kTable =
    u"' translations of the tool\r\n"
    u"1033=English\r\n"
    u"1041=Japanese\r\n"
    u"0=Nobody\r\n"
    u"1031=Deutsch\r\n"
    u"3079=Oesterreich\r\n"
    u"\r\n"
    u"English=Cancel\r\n"
    u"; a comment inside an entry is dropped\r\n"
    u"Japanese=キャンセル\r\n"
    u"Deutsch=Abbrechen\r\n"
    u"\r\n"
    u"English=OK\r\n"
    u"Deutsch=\r\n"
    u"\r\n"
    u"English=Close\r\n"
    u"\r\n"
    u"Japanese=閉じる\r\n"
    u"\r\n"
    u"English=Line one\\nline \\\"two\\\"\\tend\r\n"
    u"Japanese=一行目\\n二行目\r\n"
    u"\r\n"
    u"English=Emoji\r\n"
    u"Japanese=\xD83D\xDE00 and \xD83D\r\n"
    u"\r\n"
    u"English=Lone\nrest of the line\r\n"
    u"Japanese=Lone JA\r\n"
    u"\r\n"
    u"English=Last\r\n"
    u"Japanese=最後";

class LocFiles : public ::testing::Test {
protected:
  // A path that does not exist comes first, so every table also shows that unreadable candidates
  // are skipped.
  std::unique_ptr<CLocText> TableFor(uint16_t language, bool byteOrderMark = true) {
    auto table = std::make_unique<CLocText>(std::vector<std::filesystem::path>{
        m_folder / "missing.LOC", m_folder.Write("tool.LOC", Utf16File(kTable, byteOrderMark))});
    table->SetLanguage(language);
    return table;
  }
  TestFolder m_folder;
};

}  // namespace

TEST_F(LocFiles, TranslatesForTheCurrentLanguage) {
  for (bool byteOrderMark : {true, false}) {
    auto japanese = TableFor(1041, byteOrderMark);
    EXPECT_EQ(japanese->Translate("Cancel"), "キャンセル") << "byte-order mark " << byteOrderMark;
    EXPECT_EQ(japanese->Translate("Last"), "最後") << "last line without CR LF";
    EXPECT_EQ(japanese->Translate("Line one\nline \"two\"\tend"), "一行目\n二行目");
    // The pair D83D DE00 becomes the four UTF-8 bytes of one character. The lone D83D becomes
    // U+FFFD.
    EXPECT_EQ(japanese->Translate("Emoji"), "\xF0\x9F\x98\x80 and \xEF\xBF\xBD");
    EXPECT_EQ(japanese->Translate("Unknown text"), "Unknown text");
  }
  auto german = TableFor(1031);
  EXPECT_EQ(german->Translate("Cancel"), "Abbrechen");
  // "Deutsch=" is present but empty, so the English text is returned.
  EXPECT_EQ(german->Translate("OK"), "OK") << "an empty translation keeps the English text";
  auto english = TableFor(1033);
  EXPECT_EQ(english->Translate("Cancel"), "Cancel");
}

TEST_F(LocFiles, SearchStopsAtTheEntrysEmptyLine) {
  auto japanese = TableFor(1041);
  // The Japanese line follows an empty line, so it belongs to no entry and "Close" stays English.
  EXPECT_EQ(japanese->Translate("Close"), "Close");
}

TEST_F(LocFiles, ALoneLineFeedEndsTheLinesText) {
  auto japanese = TableFor(1041);
  EXPECT_EQ(japanese->Translate("Lone"), "Lone JA");
  // The text of "English=Lone" ends at the bare LF, so only "Lone" is a key. The full string with
  // the newline has no match.
  EXPECT_EQ(japanese->Translate("Lone\nrest of the line"), "Lone\nrest of the line");
}

// Names are looked up by exact identifier first, then by the primary language's default. For
// example, 2057 is 0x809, whose primary language 0x09 has the default 0x409, which is 1033.
// Likewise 2055 falls back to 1031.
TEST_F(LocFiles, LanguageNameFallbacks) {
  struct Case { uint16_t language; std::optional<std::string> name; };
  const Case cases[] = {
      {1041, "Japanese"},
      {2057, "English"},      // English (United Kingdom) through the primary language's default
      {3079, "Oesterreich"},  // exact match first
      {2055, "Deutsch"},      // German (Switzerland) -> German (Germany)
      {1036, std::nullopt},   // French: not in the table
  };
  for (const Case& c : cases) {
    auto table = TableFor(c.language);
    EXPECT_EQ(table->LanguageName(), c.name) << c.language;
  }
  EXPECT_EQ(TableFor(2057)->Translate("Cancel"), "Cancel");
  EXPECT_EQ(TableFor(1036)->Translate("Cancel"), "Cancel");

  // Without the primary language's default, the first identifier of that language in table order.
  CLocText table({m_folder.Write("variants.LOC", Utf16File(u"1033=English\r\n3081=Aussie\r\n2057=British\r\n\r\nEnglish=Colour\r\nBritish=Colour (GB)\r\nAussie=Colour (AU)"))});
  // 4105 has no exact line, and its primary default 1033 is present, so that default is used.
  table.SetLanguage(4105);  // English (Canada)
  EXPECT_EQ(table.LanguageName(), "English");
  CLocText noDefault({m_folder.Write("nodefault.LOC", Utf16File(u"1033=English\r\n3079=Oesterreich\r\n2055=Schweiz\r\n\r\nEnglish=Yes\r\nSchweiz=Ja (CH)\r\nOesterreich=Ja (AT)"))});
  noDefault.SetLanguage(1031);
  // The table has no 1031. The first German identifier in table order is 3079 (before 2055), so
  // its translation wins.
  EXPECT_EQ(noDefault.Translate("Yes"), "Ja (AT)");
}

TEST_F(LocFiles, WithoutTheLanguageTableEverythingStaysEnglish) {
  // This header has no English (1033) line. With it, lookups stay English and no language name is
  // reported.
  CLocText table({m_folder.Write("bad.LOC", Utf16File(u"1041=Japanese\r\n\r\nEnglish=Cancel\r\nJapanese=キャンセル\r\n"))});
  table.SetLanguage(1041);
  EXPECT_EQ(table.Translate("Cancel"), "Cancel");
  EXPECT_EQ(table.LanguageName(), std::nullopt);
}

// A missing file is looked for again on each Translate, so a file written later is picked up on
// the next lookup.
TEST_F(LocFiles, MissingFileIsTriedAgainOnEveryLookup) {
  const std::filesystem::path late = m_folder / "late.LOC";
  CLocText table({m_folder / "never.LOC", late});
  table.SetLanguage(1041);
  EXPECT_EQ(table.Translate("Cancel"), "Cancel");
  EXPECT_FALSE(table.IsLoaded());
  m_folder.Write("late.LOC", Utf16File(kTable));
  EXPECT_EQ(table.Translate("Cancel"), "キャンセル");
  EXPECT_TRUE(table.IsLoaded());
}

TEST_F(LocFiles, FirstReadableFileOfTheSearchListWins) {
  auto first = m_folder.Write("first.LOC", Utf16File(u"1033=English\r\n1041=Japanese\r\n\r\nEnglish=OK\r\nJapanese=一\r\n"));
  auto second = m_folder.Write("second.LOC", Utf16File(u"1033=English\r\n1041=Japanese\r\n\r\nEnglish=OK\r\nJapanese=二\r\n"));
  CLocText table({m_folder / "absent.LOC", first, second});
  table.SetLanguage(1041);
  EXPECT_EQ(table.Translate("OK"), "一");
}

TEST(CLocRaw, SignificantLines) {
  CLocRaw raw;
  // An odd trailing byte is no character; CR CR LF ends the text at the first CR.
  std::string bytes = Utf16File(u"a\\b\\n\r\n;c\r\n\r\n'd\r\ne\r\r\nf", false) + "\x41";
  raw.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(raw.SignificantLines(), (std::vector<std::string>{"a\\b\n", "", "e", "f"}));
}

TEST(CLocText, DefaultSearchList) {
  // Two paths relative to the working directory, then one system-wide path, searched in that
  // order.
  EXPECT_EQ(CLocText::DefaultSearchList(),
            (std::vector<std::filesystem::path>{"./M410/400 Tool.LOC", "./ZuveduvArav.LOC",
                                                "/usr/share/Dezovur/ZuveduvArav.LOC"}));
}

TEST(CLocText, InstalledAsTheTranslatorWithTheUsersLanguage) {
  TestFolder folder;
  folder.Write("ZuveduvArav.LOC", Utf16File(kTable));
  const std::filesystem::path previous = std::filesystem::current_path();
  // Changing the working directory makes the relative "./ZuveduvArav.LOC" candidate point at the
  // file written here.
  std::filesystem::current_path(folder.Path());
  // An empty LC_ALL lets LC_MESSAGES decide, and ja_JP maps to 1041.
  ScopedEnv all("LC_ALL", "");
  ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");
  InstallLocalisation();
  EXPECT_EQ(TheLocText().GetLanguage(), 1041);
  EXPECT_EQ(Translate("Cancel"), "キャンセル");
  // Removing the translator sends Translate back to returning its input. The directory is restored
  // before that check.
  SetTranslator(nullptr);
  std::filesystem::current_path(previous);
  EXPECT_EQ(Translate("Cancel"), "Cancel");
}
