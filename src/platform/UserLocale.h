#pragma once
#include <cstdint>
#include <string_view>

// The user's default language as the 16-bit language identifier the translation files use
// (primary language in the low 10 bits, sublanguage above: 1033 English (United States),
// 2057 English (United Kingdom), 1041 Japanese, ...).

inline constexpr uint16_t kLangEnglishUS = 1033;

// Maps a POSIX locale name ("en_GB.UTF-8", "ja_JP", "de", "pt-BR") to a language identifier.
// A known language in an unlisted country gets the language's default sublanguage;
// "C", "POSIX", empty and unknown languages give 1033.
uint16_t LanguageIdForLocale(std::string_view locale);

// From the first non-empty of LC_ALL, LC_MESSAGES and LANG (the order in which POSIX
// decides the language of messages).
uint16_t UserDefaultLanguageId();
