#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The translation table: texts keyed by their English wording, read from the first readable
// translation file of the search list on first use (and again on every use while none has
// been read). Safe to use from any thread.
class CLocText {
public:
  // The search places: "./<application name>.LOC", "./ZuveduvArav.LOC" (both against the
  // current directory), then the system-wide copy. The system-wide place stands in for the
  // Windows directory's "Dezovur\ZuveduvArav.LOC": the folder that holds shared data of
  // installed software here is /usr/share, so it is /usr/share/Dezovur/ZuveduvArav.LOC.
  static std::vector<std::filesystem::path> DefaultSearchList();

  CLocText();
  explicit CLocText(std::vector<std::filesystem::path> searchList);

  // The translation for the current language, or the text itself when there is none.
  std::string Translate(std::string_view english);

  void SetLanguage(uint16_t languageId);
  uint16_t GetLanguage() const;
  // The table's name for the current language (exact identifier, then the primary
  // language's default, then the first of the same primary language); nullopt if none.
  std::optional<std::string> LanguageName();
  bool IsLoaded();

private:
  bool LoadLocked();
  std::optional<std::string> LanguageNameLocked() const;

  mutable std::mutex m_mutex;
  std::vector<std::filesystem::path> m_searchList;
  std::vector<std::string> m_lines;
  std::vector<std::string> m_languageNames;
  std::vector<uint16_t> m_languageIds;
  // First line of each "English=" entry, so a lookup need not scan every line.
  std::unordered_map<std::string, size_t> m_entryLine;
  uint16_t m_languageId = 1033;
};

// The process-wide table.
CLocText& TheLocText();
// Sets the process-wide table's language from the user's locale and makes it the translator
// behind Translate().
void InstallLocalisation();
