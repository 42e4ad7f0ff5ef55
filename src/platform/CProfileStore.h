#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The per-user profile store: sections of named values, each a signed 32-bit integer or a
// string, kept below an application name. It is one JSON file per user,
//   <folder>/profile.json = { "<application name>": { "<section>": { "<name>": 5 | "text" } } }
// An empty section name addresses the application's own values. Section and value names
// match without regard to case; the spelling first written is kept.
//
// Every call reads the file afresh and every write replaces it whole (temporary file, then
// rename) under an advisory lock, so two tool processes never lose each other's values and
// a crash never leaves half a file. A file that cannot be parsed is moved aside as
// profile.json.damaged and read as empty, so every value falls back to its default.
// Failures are silent: reads give nullopt, writes return false.
class CProfileStore {
public:
  static constexpr const char* kFileName = "profile.json";
  static constexpr const char* kDamagedSuffix = ".damaged";
  // Names the folder that holds profile.json directly (tests, portable set-ups).
  static constexpr const char* kFolderVariable = "KESTREL_PROFILE_DIR";

  CProfileStore(std::filesystem::path folder, std::string applicationName);

  // The folder for a registry-style key ("Maker\Product"): each backslash-separated part
  // becomes one folder level below the user's configuration folder, unless
  // KESTREL_PROFILE_DIR names a folder.
  static std::filesystem::path FolderForRegistryKey(std::string_view registryKey);

  void Relocate(std::filesystem::path folder, std::string applicationName);
  std::filesystem::path FilePath() const;
  std::string ApplicationName() const;

  // nullopt when the value is missing or has another type (a string where an integer is
  // wanted, a number outside 32 bits).
  std::optional<int32_t> ReadLong(std::string_view section, std::string_view name) const;
  std::optional<std::string> ReadString(std::string_view section, std::string_view name) const;
  int32_t GetLong(std::string_view section, std::string_view name, int32_t defaultValue) const;
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view defaultValue) const;

  bool WriteLong(std::string_view section, std::string_view name, int32_t value);
  bool WriteString(std::string_view section, std::string_view name, std::string_view value);

private:
  struct Location {
    std::filesystem::path folder;
    std::string applicationName;
  };
  Location CurrentLocation() const;

  mutable std::mutex m_mutex;
  Location m_location;
};
