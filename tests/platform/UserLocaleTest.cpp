/*
 * Tests that turn a POSIX locale name into a numeric language identifier, pick the messages locale
 * from the environment in POSIX order, and split a dialog font text of the form "face/size". Every
 * failure to parse falls back to a fixed value: the same identifier as "C" for a locale, and 8
 * points for a font size.
 */
#include <gtest/gtest.h>

#include "app/DialogFont.h"
#include "platform/UserLocale.h"
#include "support/ScopedEnv.h"

using testsupport::ScopedEnv;

TEST(UserLocale, LocaleNamesToLanguageIdentifiers) {
  struct Case { const char* locale; uint16_t id; };
  // The region matters only where the table has it: en_GB and de_CH differ from en_US and de_DE,
  // while de_BE falls back to the de_DE value. A codeset after '.' and a modifier after '@' are
  // ignored, and "en-gb" matches as well.
  const Case cases[] = {
      {"en_US.UTF-8", 1033}, {"en_GB.UTF-8", 2057}, {"en_GB", 2057},     {"en-gb", 2057},
      {"ja_JP.UTF-8", 1041}, {"ja", 1041},          {"de_DE.UTF-8", 1031}, {"de_CH", 2055},
      {"de_BE", 1031},       {"fr_CA.UTF-8", 3084}, {"zh_CN.GB2312", 2052}, {"zh_TW", 1028},
      {"pt_BR", 1046},       {"es_ES@euro", 3082},  {"C", 1033},         {"POSIX", 1033},
      {"C.UTF-8", 1033},     {"", 1033},            {"xx_YY", 1033},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageIdForLocale(c.locale), c.id) << c.locale;
}

TEST(UserLocale, MessagesLanguageFollowsThePosixOrder) {
  // Empty variables count as unset, so LANG decides here.
  ScopedEnv all("LC_ALL", "");
  ScopedEnv messages("LC_MESSAGES", "");
  ScopedEnv lang("LANG", "en_GB.UTF-8");
  EXPECT_EQ(UserDefaultLanguageId(), 2057);
  {
    ScopedEnv set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(UserDefaultLanguageId(), 1041);
    // LC_ALL comes before LC_MESSAGES, and LC_MESSAGES comes before LANG.
    ScopedEnv over("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(UserDefaultLanguageId(), 1031);
  }
  ScopedEnv none("LANG", "");
  // With every variable empty, the result is the same identifier as for "C".
  EXPECT_EQ(UserDefaultLanguageId(), 1033);
}

TEST(DialogFont, FaceAndPointSize) {
  struct Case { const char* text; const char* face; int size; };
  // The size is read from the leading digits after the first '/', so "10pt" gives 10. "B/12", an
  // empty size or no '/' at all gives 8, and the face is everything before that first '/'.
  const Case cases[] = {
      {"MS Sans Serif/8", "MS Sans Serif", 8}, {"Noto Sans CJK JP/9", "Noto Sans CJK JP", 9},
      {"DejaVu Sans", "DejaVu Sans", 8},       {"A/B/12", "A", 8},
      {"Face/", "Face", 8},                    {"Face/10pt", "Face", 10},
  };
  for (const Case& c : cases) {
    DialogFontSpec font = ParseDialogFont(c.text);
    EXPECT_EQ(font.face, c.face) << c.text;
    EXPECT_EQ(font.pointSize, c.size) << c.text;
  }
}
