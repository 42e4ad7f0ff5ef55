/*
 * Keeps settings as one JSON document per folder, nested by application, then section, then name,
 * with integer and string values. Each read and write first asks for an exclusive flock on a lock
 * file in the same folder. A write loads the document, changes one value and replaces the file
 * through a synced temporary file and a rename. Names match without regard to ASCII case, and a
 * file that does not parse or has the wrong shape is renamed with kDamagedSuffix and treated as
 * empty. Each call copies the folder and application name under a mutex at its start.
 */
#include "platform/CProfileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/ProcessPaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kLockFileName = "profile.lock";

// Folds only ASCII a to z; any other byte, including the bytes of UTF-8 sequences, must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The member of an object whose name matches without regard to case; an exact match first.
json* FindMember(json& object, std::string_view name) {
  // An exact match wins; otherwise the first key in the object's iteration order that is equal
  // without regard to case.
  if (auto it = object.find(std::string(name)); it != object.end()) return &*it;
  for (auto& [key, value] : object.items()) {
    if (EqualNoCase(key, name)) return &value;
  }
  return nullptr;
}

const json* FindMember(const json& object, std::string_view name) {
  // Reuses the non-const search, which only looks and changes nothing.
  return FindMember(const_cast<json&>(object), name);
}

json& FindOrAddObject(json& object, std::string_view name) {
  // A member of another type is not reused. Asking for "Sect" when "sect" holds a string adds a
  // new empty "Sect" and leaves "sect" as it is, while an exact "Sect" string is replaced.
  if (json* member = FindMember(object, name); member && member->is_object()) return *member;
  json& added = object[std::string(name)];
  added = json::object();
  return added;
}

// Holds an advisory lock on the folder's lock file for the life of the object.
class FolderLock {
public:
  FolderLock(const fs::path& folder, bool create) {
    // Without create, a missing lock file means the lock is not held.
    int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    m_fd = ::open((folder / kLockFileName).c_str(), flags, 0600);
    // LOCK_EX waits until other holders let go; if locking fails the descriptor is closed and
    // Held() reports false.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing drops the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

// kMissing means there is no file; kDamaged means text that is not JSON or not the expected shape;
// kUnreadable means the file exists but cannot be read, or its existence cannot be checked.
enum class LoadResult { kMissing, kLoaded, kDamaged, kUnreadable };

// Required shape: an object whose members are objects of objects, e.g.
// {"App":{"Sect":{"Name":1}}}; the innermost values are not checked.
bool HasStoreShape(const json& document) {
  if (!document.is_object()) return false;
  for (const auto& [application, sections] : document.items()) {
    if (!sections.is_object()) return false;
    for (const auto& [section, values] : sections.items()) {
      if (!values.is_object()) return false;
    }
  }
  return true;
}

LoadResult LoadDocument(const fs::path& file, json& document) {
  document = json::object();
  std::error_code error;
  // An error from exists counts as unreadable, not missing, so a write never replaces a file it
  // could not check.
  if (!fs::exists(file, error)) return error ? LoadResult::kUnreadable : LoadResult::kMissing;
  if (!fs::is_regular_file(file, error)) return LoadResult::kUnreadable;
  std::ifstream in(file, std::ios::binary);
  if (!in) return LoadResult::kUnreadable;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return LoadResult::kUnreadable;
  // With exceptions off, bad text yields a discarded value instead of throwing.
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !HasStoreShape(parsed)) return LoadResult::kDamaged;
  document = std::move(parsed);
  return LoadResult::kLoaded;
}

void MoveAside(const fs::path& file) {
  std::error_code ignored;
  // Errors are ignored; if the rename fails, the damaged file stays where it is and is loaded
  // again next time.
  fs::rename(file, fs::path(file.string() + CProfileStore::kDamagedSuffix), ignored);
}

// Loads the document for reading, moving a damaged file aside (under the lock) so that the
// next write starts afresh instead of failing again and again.
json ReadDocument(const fs::path& folder) {
  const fs::path file = folder / CProfileStore::kFileName;
  json document;
  // Reading goes ahead even when the lock is not held, but then a damaged file is left in place.
  FolderLock lock(folder, /*create=*/true);
  if (LoadDocument(file, document) == LoadResult::kDamaged) {
    if (lock.Held()) MoveAside(file);
    document = json::object();
  }
  return document;
}

bool MakeFolders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  // Parents are made first, up to the root, where parent_path equals the path itself.
  if (folder.has_parent_path() && folder.parent_path() != folder && !MakeFolders(folder.parent_path())) {
    return false;
  }
  // Private to the user: a stored access key may live here.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteWhole(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than asked; the loop continues from where it stopped and retries
    // after EINTR.
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

bool ReplaceFile(const fs::path& file, const std::string& text) {
  std::string tempName = file.string() + ".XXXXXX";
  // mkstemp fills in the X's with a unique suffix; the temporary file sits beside the target, so
  // the rename stays within one file system.
  int fd = ::mkstemp(tempName.data());
  if (fd < 0) return false;
  // The data is synced before the rename, so the name never points at a partly written file; a
  // failed close also counts as failure.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteWhole(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tempName.c_str(), file.c_str()) == 0;
  // On any failure the temporary file is removed and the old file stays as it was.
  if (!ok) ::unlink(tempName.c_str());
  return ok;
}

template <typename Change>
bool WriteValue(const fs::path& folder, const std::string& application, std::string_view section,
                std::string_view name, Change change) {
  if (!MakeFolders(folder)) return false;
  FolderLock lock(folder, /*create=*/true);
  // Unlike reading, writing gives up without the lock.
  if (!lock.Held()) return false;
  const fs::path file = folder / CProfileStore::kFileName;
  json document;
  switch (LoadDocument(file, document)) {
    case LoadResult::kUnreadable:
      return false;  // rewriting would lose whatever the file holds
    case LoadResult::kDamaged:
      MoveAside(file);
      document = json::object();
      break;
    case LoadResult::kMissing:
    case LoadResult::kLoaded:
      break;
  }
  // Missing levels are created: writing App/Sect/Name into {} gives {"App":{"Sect":{"Name":...}}}.
  json& values = FindOrAddObject(FindOrAddObject(document, application), section);
  json* existing = FindMember(values, name);
  // An existing name keeps its stored spelling and its old value is overwritten whatever its type;
  // a new name is added as given.
  change(existing ? *existing : values[std::string(name)]);
  // Text that is not UTF-8 cannot be kept in JSON as it is; such bytes become U+FFFD.
  std::string text = document.dump(2, ' ', false, json::error_handler_t::replace);
  text.push_back('\n');
  return ReplaceFile(file, text);
}

const json* FindValue(const json& document, const std::string& application,
                      std::string_view section, std::string_view name) {
  const json* sections = FindMember(document, application);
  if (!sections) return nullptr;
  const json* values = FindMember(*sections, section);
  if (!values) return nullptr;
  return FindMember(*values, name);
}

fs::path SafeFolderName(std::string_view part) {
  std::string name(part);
  for (char& c : name) {
    // Each '/' and each control byte becomes '_', so one key part stays one folder.
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  // Empty, "." and ".." would not name a folder of their own, so they become "_".
  if (name.empty() || name == "." || name == "..") name = "_";
  return name;
}

}  // namespace

CProfileStore::CProfileStore(fs::path folder, std::string applicationName)
    : m_location{std::move(folder), std::move(applicationName)} {}

fs::path CProfileStore::FolderForRegistryKey(std::string_view registryKey) {
  // A non-empty environment override replaces the whole path, and the key is then ignored.
  if (const char* override = std::getenv(kFolderVariable); override && *override) return override;
  fs::path folder = UserConfigFolder();
  // The key A\B\C becomes the folders A/B/C under the user configuration folder; empty parts from
  // doubled or trailing backslashes are skipped.
  while (!registryKey.empty()) {
    size_t slash = registryKey.find('\\');
    std::string_view part = registryKey.substr(0, slash);
    if (!part.empty()) folder /= SafeFolderName(part);
    if (slash == std::string_view::npos) break;
    registryKey.remove_prefix(slash + 1);
  }
  return folder;
}

void CProfileStore::Relocate(fs::path folder, std::string applicationName) {
  std::lock_guard guard(m_mutex);
  m_location = Location{std::move(folder), std::move(applicationName)};
}

CProfileStore::Location CProfileStore::CurrentLocation() const {
  std::lock_guard guard(m_mutex);
  return m_location;
}

fs::path CProfileStore::FilePath() const { return CurrentLocation().folder / kFileName; }

std::string CProfileStore::ApplicationName() const { return CurrentLocation().applicationName; }

std::optional<int32_t> CProfileStore::ReadLong(std::string_view section, std::string_view name) const {
  // The location is copied once, so a concurrent Relocate cannot mix the old folder with the new
  // name.
  const Location location = CurrentLocation();
  const json document = ReadDocument(location.folder);
  const json* value = FindValue(document, location.applicationName, section, name);
  if (!value) return std::nullopt;
  // Unsigned values above INT32_MAX, such as 3000000000, give nullopt, as do floats, booleans and
  // strings.
  if (value->is_number_unsigned()) {
    uint64_t number = value->get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(number);
  }
  if (value->is_number_integer()) {
    int64_t number = value->get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(number);
  }
  return std::nullopt;
}

std::optional<std::string> CProfileStore::ReadString(std::string_view section,
                                                     std::string_view name) const {
  const Location location = CurrentLocation();
  const json document = ReadDocument(location.folder);
  const json* value = FindValue(document, location.applicationName, section, name);
  // A value of another type, such as a number, reads as absent, so GetString returns the default.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

int32_t CProfileStore::GetLong(std::string_view section, std::string_view name,
                               int32_t defaultValue) const {
  return ReadLong(section, name).value_or(defaultValue);
}

std::string CProfileStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
  if (auto value = ReadString(section, name)) return *value;
  return std::string(defaultValue);
}

bool CProfileStore::WriteLong(std::string_view section, std::string_view name, int32_t value) {
  const Location location = CurrentLocation();
  return WriteValue(location.folder, location.applicationName, section, name,
                    [value](json& slot) { slot = value; });
}

bool CProfileStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
  const Location location = CurrentLocation();
  return WriteValue(location.folder, location.applicationName, section, name,
                    [value](json& slot) { slot = std::string(value); });
}
