/*
 * Turns a POSIX locale name into a 16-bit language identifier using two tables. Exact
 * language-and-country pairs are tried first, then a language's default sublanguage is built from
 * its primary identifier. UserDefaultLanguageId passes in the first locale variable that is set,
 * and anything unmatched falls back to English (United States).
 */
#include "platform/UserLocale.h"

#include <cstdlib>
#include <string>

namespace {

struct LanguageEntry {
  const char* language;  // ISO 639-1
  uint16_t primary;      // primary language identifier
};

// Primary language identifiers of the languages a translation file is likely to carry.
constexpr LanguageEntry kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C},
    {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22},
    {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29},
    {"vi", 0x2A}, {"hy", 0x2B}, {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37},
    {"hi", 0x39}, {"ms", 0x3E}, {"kk", 0x3F}, {"sw", 0x41}, {"bn", 0x45}, {"ta", 0x49},
    {"gl", 0x56},
};

struct CountryEntry {
  const char* language;
  const char* country;  // ISO 3166-1 alpha-2
  uint16_t id;
};

// Countries whose identifier is not simply the language's default sublanguage.
constexpr CountryEntry kCountries[] = {
    {"en", "US", 1033},  {"en", "GB", 2057},  {"en", "AU", 3081},  {"en", "CA", 4105},
    {"en", "NZ", 5129},  {"en", "IE", 6153},  {"en", "ZA", 7177},  {"en", "IN", 16393},
    {"en", "SG", 18441}, {"de", "DE", 1031},  {"de", "CH", 2055},  {"de", "AT", 3079},
    {"de", "LU", 4103},  {"fr", "FR", 1036},  {"fr", "BE", 2060},  {"fr", "CA", 3084},
    {"fr", "CH", 4108},  {"fr", "LU", 5132},  {"es", "ES", 3082},  {"es", "MX", 2058},
    {"es", "AR", 11274}, {"es", "CO", 9226},  {"es", "CL", 13322}, {"es", "US", 21514},
    {"it", "IT", 1040},  {"it", "CH", 2064},  {"nl", "NL", 1043},  {"nl", "BE", 2067},
    {"pt", "BR", 1046},  {"pt", "PT", 2070},  {"sv", "SE", 1053},  {"sv", "FI", 2077},
    {"zh", "TW", 1028},  {"zh", "CN", 2052},  {"zh", "HK", 3076},  {"zh", "SG", 4100},
    {"zh", "MO", 5124},  {"ko", "KR", 1042},  {"ja", "JP", 1041},  {"ar", "SA", 1025},
    {"ar", "EG", 3073},  {"ms", "MY", 1086},  {"ms", "BN", 2110},
    {"nn", "NO", 2068},  {"nb", "NO", 1044},  {"ru", "RU", 1049},
};

// Case changes touch ASCII letters only, so both tables can be matched by plain string comparison.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

uint16_t LanguageIdForLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Codeset and modifier are already cut off, so "en_GB.UTF-8" leaves "en_GB". The first '_' or
  // '-' then splits it into language "en" and country "GB", giving 2057. Without a separator the
  // country is empty, and only the language table can match.
  size_t separator = locale.find_first_of("_-");
  const std::string language = Lower(locale.substr(0, separator));
  const std::string country =
      separator == std::string_view::npos ? std::string() : Upper(locale.substr(separator + 1));
  // Pairs come before the language table so that listed countries override the default
  // sublanguage: "fr_BE" gives 2060 rather than 1036.
  for (const CountryEntry& entry : kCountries) {
    if (language == entry.language && country == entry.country) return entry.id;
  }
  // "de_LI" has no pair, so "de" with primary 0x07 gives 1024 + 7 = 1031, and "ja" gives 1024 +
  // 0x11 = 1041.
  for (const LanguageEntry& entry : kLanguages) {
    // Sublanguage 1 is each language's default.
    if (language == entry.language) return static_cast<uint16_t>((1u << 10) | entry.primary);
  }
  // "C", "POSIX" and an empty name lower to no listed language and end here.
  return kLangEnglishUS;
}

uint16_t UserDefaultLanguageId() {
  // The first variable that is set and not empty decides, even when its language is unknown; the
  // later variables are not consulted.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageIdForLocale(value);
  }
  return kLangEnglishUS;
}
