#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Who is at the keyboard, decided once at start-up. Other code tests the level by number
// (level 5 or higher, level 3 or higher, ...); level 2 is never given.
enum UserLevel : int {
  kUserLevelNone = 0,
  kUserLevelService = 1,
  kUserLevelChecker = 3,
  kUserLevelSensorMonitor = 4,
  kUserLevelFactory = 5,
  kUserLevelAdmin = 6,
};

inline constexpr const char* kKeyFileName = "KestrelTool.key";
inline constexpr std::string_view kDigestPrefix = "sha256:";

// One access word of the INI section "Access": the level and the lower-case hex SHA-256
// digest of the word in upper case. The words themselves are never in the program.
struct AccessEntry {
  UserLevel level;
  std::string key;     // the INI key, e.g. "Service"
  std::string digest;  // empty when the INI has no usable line for the level
};

// The access table from the tool's INI file, in the order the levels are tried:
// Service, Checker, SensorMonitor, Factory, Admin.
std::vector<AccessEntry> ReadAccessTable();

// The level whose word is the candidate (compared in upper case), or 0.
UserLevel MatchAccessWord(const std::vector<AccessEntry>& table, std::string_view word);
// The level whose digest is the given hex digest (either case), or 0.
UserLevel MatchAccessDigest(const std::vector<AccessEntry>& table, std::string_view hexDigest);

// The INI line value for a word: "sha256:" + the hex digest of the word in upper case.
std::string AccessWordLine(std::string_view word);

// The text after "User = " in the log line of a level: "SERVICE", "CHECKER", "FACTORY",
// "ADMIN", and "None" for every other level (the sensor monitor included).
const char* UserLevelLogName(int level);

// Asks the person for a word; nullopt when they cancel.
using PasswordPrompt = std::function<std::optional<std::string>()>;

struct UserLevelSources {
  // The key file; empty: KestrelTool.key beside the executable.
  std::filesystem::path keyFile;
  // Shown again after every word that is not known. Without one, an unknown word ends as 0.
  PasswordPrompt askPassword;
};

// Tries the first line of the key file, then the stored "General"/"Key" value (a word, or
// "sha256:<hex>" compared as a digest), then the password prompt until a known word is given
// or the prompt is cancelled (level 0). A decided level writes "User = <name>" to the log.
// The words are never logged or stored.
UserLevel DecideUserLevel(const UserLevelSources& sources);
// The same with an explicit table and stored key (what DecideUserLevel reads itself).
UserLevel DecideUserLevel(const std::vector<AccessEntry>& table, std::string_view storedKey,
                          const UserLevelSources& sources);

// The default key file, beside the executable; nullopt when the executable's path is unknown.
std::optional<std::filesystem::path> DefaultKeyFilePath();
