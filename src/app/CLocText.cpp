/*
 * Translates English interface texts through a table read lazily, under one mutex, from the first
 * readable file of a search list. LoadLocked reads the significant lines once. It indexes the
 * language table that starts at the "1033=English" line, and the first line of each "English="
 * entry. LanguageNameLocked maps the current numeric language identifier to one of the table's
 * names. Translate then looks for "<name>=" inside that entry's block, and every miss along the
 * way returns the English text unchanged. TheLocText holds the process-wide instance, and
 * InstallLocalisation makes it the platform translator.
 */
#include "app/CLocText.h"

#include <cstdlib>

#include "app/AppNames.h"
#include "app/CLocRaw.h"
#include "platform/Translate.h"
#include "platform/UserLocale.h"

namespace {

constexpr std::string_view kEnglishPrefix = "English=";
constexpr std::string_view kTableStart = "1033=English";

// Keeps the low ten bits, so 0x0809 and 0x0409 both give 9.
uint16_t PrimaryLanguage(uint16_t id) { return id & 0x3FF; }

// The leading decimal number of a line, read as the platform's atoi would (0 when none).
long LeadingNumber(std::string_view text) {
  std::string copy(text);
  return std::strtol(copy.c_str(), nullptr, 10);
}

}  // namespace

std::vector<std::filesystem::path> CLocText::DefaultSearchList() {
  return {std::filesystem::path(".") / (std::string(kApplicationName) + ".LOC"),
          std::filesystem::path(".") / "ZuveduvArav.LOC",
          std::filesystem::path("/usr/share/Dezovur/ZuveduvArav.LOC")};
}

CLocText::CLocText() : CLocText(DefaultSearchList()) {}

CLocText::CLocText(std::vector<std::filesystem::path> searchList)
    : m_searchList(std::move(searchList)) {}

bool CLocText::LoadLocked() {
  // Once lines are held they are kept; while no file has been read, every call searches the list
  // again.
  if (!m_lines.empty()) return true;
  for (const std::filesystem::path& path : m_searchList) {
    CLocRaw raw;
    if (!raw.ReadFile(path)) continue;
    m_lines = raw.SignificantLines();
    break;
  }
  m_languageNames.clear();
  m_languageIds.clear();
  m_entryLine.clear();
  size_t line = 0;
  while (line < m_lines.size() && m_lines[line] != kTableStart) ++line;
  // The language table ends at its first empty line. Lines without '=', or whose number reads as
  // 0, are skipped.
  for (; line < m_lines.size() && !m_lines[line].empty(); ++line) {
    const std::string& text = m_lines[line];
    size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    long id = LeadingNumber(std::string_view(text).substr(0, equals));
    if (id == 0) continue;
    m_languageIds.push_back(static_cast<uint16_t>(id));
    m_languageNames.push_back(text.substr(equals + 1));
  }
  for (size_t i = 0; i < m_lines.size(); ++i) {
    // try_emplace keeps the first line when an English text appears twice.
    if (m_lines[i].starts_with(kEnglishPrefix)) m_entryLine.try_emplace(m_lines[i].substr(kEnglishPrefix.size()), i);
  }
  return !m_lines.empty();
}

std::optional<std::string> CLocText::LanguageNameLocked() const {
  for (size_t i = 0; i < m_languageIds.size(); ++i) {
    if (m_languageIds[i] == m_languageId) return m_languageNames[i];
  }
  // Second pass: for identifier 0x0809 this looks for 9 | 0x400 = 0x0409.
  const uint16_t primaryDefault = static_cast<uint16_t>(PrimaryLanguage(m_languageId) | 0x400);
  for (size_t i = 0; i < m_languageIds.size(); ++i) {
    if (m_languageIds[i] == primaryDefault) return m_languageNames[i];
  }
  for (size_t i = 0; i < m_languageIds.size(); ++i) {
    if (PrimaryLanguage(m_languageIds[i]) == PrimaryLanguage(m_languageId)) return m_languageNames[i];
  }
  return std::nullopt;
}

std::string CLocText::Translate(std::string_view english) {
  std::lock_guard guard(m_mutex);
  // An unloaded table, an unknown language or an unknown text each give back the English text as
  // it was passed in.
  if (!LoadLocked()) return std::string(english);
  std::optional<std::string> language = LanguageNameLocked();
  if (!language) return std::string(english);
  auto entry = m_entryLine.find(std::string(english));
  if (entry == m_entryLine.end()) return std::string(english);
  const std::string prefix = *language + "=";
  // The entry ends at its empty line: a later entry's translation must not answer.
  for (size_t line = entry->second; line < m_lines.size() && !m_lines[line].empty(); ++line) {
    if (m_lines[line].starts_with(prefix)) {
      std::string translation = m_lines[line].substr(prefix.size());
      // A line of the form "<name>=" with nothing after it counts as no translation.
      return translation.empty() ? std::string(english) : translation;
    }
  }
  return std::string(english);
}

void CLocText::SetLanguage(uint16_t languageId) {
  std::lock_guard guard(m_mutex);
  m_languageId = languageId;
}

uint16_t CLocText::GetLanguage() const {
  std::lock_guard guard(m_mutex);
  return m_languageId;
}

std::optional<std::string> CLocText::LanguageName() {
  std::lock_guard guard(m_mutex);
  LoadLocked();
  return LanguageNameLocked();
}

bool CLocText::IsLoaded() {
  std::lock_guard guard(m_mutex);
  return !m_lines.empty();
}

CLocText& TheLocText() {
  // Created on the first call and shared by every caller after that.
  static CLocText table;
  return table;
}

namespace {
std::string TranslateThroughTable(std::string_view english) { return TheLocText().Translate(english); }
}  // namespace

void InstallLocalisation() {
  TheLocText().SetLanguage(UserDefaultLanguageId());
  // The language is set before the translator is installed, so the first translation already uses
  // the user's language.
  SetTranslator(&TranslateThroughTable);
}
