/*
 * Decides the user's access level by hashing candidate words with SHA-256 and comparing the result
 * with the digests in the INI file's Access section. DecideUserLevel tries, in order, the first
 * line of a key file, the key kept in the profile store, and then repeated password prompts. It
 * stops at the first match or when a prompt returns nothing. Words are upper-cased before hashing
 * and digests are compared in lower case, so ASCII letter case never matters. Every successful
 * decision is logged through Decided.
 */
#include "app/UserLevel.h"

#include <fstream>

#include "app/AppProfile.h"
#include "app/Log.h"
#include "app/ProfileLayout.h"
#include "app/ToolIni.h"
#include "platform/CSha256.h"
#include "platform/ProcessPaths.h"

namespace {

struct AccessKey {
  UserLevel level;
  const char* key;
};

// This order becomes the order of the access table, and MatchAccessDigest returns the first match,
// so it decides which level wins when two levels share a digest.
constexpr AccessKey kAccessKeys[] = {
    {kUserLevelService, "Service"},   {kUserLevelChecker, "Checker"},
    {kUserLevelSensorMonitor, "SensorMonitor"}, {kUserLevelFactory, "Factory"},
    {kUserLevelAdmin, "Admin"},
};

// A first line longer than this is no access word.
constexpr size_t kMaxKeyFileLine = 1024;

// Changes ASCII letters only; every other byte, including UTF-8 sequences, passes through
// unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::optional<std::string> FirstLineOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  char c;
  // Reads byte by byte up to the first LF. A file without an LF yields its whole content, and an
  // empty file yields an empty line, which MatchAccessWord rejects.
  while (in.get(c) && c != '\n') {
    // Exactly 1024 characters pass. A further byte that is not an LF, even a CR, discards the
    // line.
    if (line.size() == kMaxKeyFileLine) return std::nullopt;
    line.push_back(c);
  }
  // Strips a single CR, so a key file with CR LF line endings still matches.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

UserLevel MatchStoredKey(const std::vector<AccessEntry>& table, std::string_view storedKey) {
  // A stored key in digest form is compared as a digest; anything else is treated as a plain word
  // and hashed.
  if (storedKey.starts_with(kDigestPrefix)) {
    return MatchAccessDigest(table, storedKey.substr(kDigestPrefix.size()));
  }
  return MatchAccessWord(table, storedKey);
}

UserLevel Decided(UserLevel level) {
  if (level != kUserLevelNone) WriteLog("User = %s\n", UserLevelLogName(level));
  return level;
}

}  // namespace

std::vector<AccessEntry> ReadAccessTable() {
  std::vector<AccessEntry> table;
  for (const AccessKey& access : kAccessKeys) {
    std::string line = ReadToolIniString(kIniSectionAccess, access.key, "");
    std::string digest;
    if (std::string_view(line).starts_with(kDigestPrefix)) {
      std::string_view hex = std::string_view(line).substr(kDigestPrefix.size());
      // A malformed or plain-word entry leaves the digest empty, and MatchAccessDigest skips empty
      // digests, so that level cannot be reached.
      if (IsHexDigest(hex)) digest = Lower(hex);
    }
    table.push_back(AccessEntry{access.level, access.key, std::move(digest)});
  }
  return table;
}

UserLevel MatchAccessDigest(const std::vector<AccessEntry>& table, std::string_view hexDigest) {
  if (!IsHexDigest(hexDigest)) return kUserLevelNone;
  const std::string wanted = Lower(hexDigest);
  for (const AccessEntry& entry : table) {
    if (!entry.digest.empty() && entry.digest == wanted) return entry.level;
  }
  return kUserLevelNone;
}

UserLevel MatchAccessWord(const std::vector<AccessEntry>& table, std::string_view word) {
  // No level is reached without a word, whatever the INI says.
  if (word.empty()) return kUserLevelNone;
  return MatchAccessDigest(table, CSha256::HexDigest(Upper(word)));
}

std::string AccessWordLine(std::string_view word) {
  // Gives the INI line that ReadAccessTable accepts for this word, so MatchAccessWord later finds
  // the level for the same word in any letter case.
  return std::string(kDigestPrefix) + CSha256::HexDigest(Upper(word));
}

const char* UserLevelLogName(int level) {
  switch (level) {
    case kUserLevelService: return "SERVICE";
    case kUserLevelChecker: return "CHECKER";
    case kUserLevelFactory: return "FACTORY";
    case kUserLevelAdmin: return "ADMIN";
    default: return "None";
  }
}

std::optional<std::filesystem::path> DefaultKeyFilePath() {
  std::optional<std::filesystem::path> executable = ExecutablePath();
  if (!executable) return std::nullopt;
  return executable->parent_path() / kKeyFileName;
}

UserLevel DecideUserLevel(const std::vector<AccessEntry>& table, std::string_view storedKey,
                          const UserLevelSources& sources) {
  // An empty keyFile means the file beside the executable. When the executable's path is unknown,
  // the key file step is skipped.
  std::optional<std::filesystem::path> keyFile =
      sources.keyFile.empty() ? DefaultKeyFilePath() : std::optional(sources.keyFile);
  if (keyFile) {
    // A missing key file, an overlong first line or a word that does not match all fall through to
    // the stored key.
    if (std::optional<std::string> word = FirstLineOf(*keyFile)) {
      if (UserLevel level = MatchAccessWord(table, *word)) return Decided(level);
    }
  }
  if (UserLevel level = MatchStoredKey(table, storedKey)) return Decided(level);
  if (!sources.askPassword) return kUserLevelNone;
  // A wrong word just asks again, with no limit on attempts; only nullopt from askPassword ends
  // the loop without a level.
  for (;;) {
    std::optional<std::string> word = sources.askPassword();
    if (!word) return kUserLevelNone;
    if (UserLevel level = MatchAccessWord(table, *word)) return Decided(level);
  }
}

UserLevel DecideUserLevel(const UserLevelSources& sources) {
  const ProfileString& key = profile::kKey;
  // The stored key and the access table are read again on every call, so changes to either take
  // effect on the next decision.
  const std::string storedKey = TheProfileStore().GetString(key.section, key.name, key.defaultValue);
  return DecideUserLevel(ReadAccessTable(), storedKey, sources);
}
