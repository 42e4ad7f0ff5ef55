/*
 * Resolves the INI path on every read: a mutex-guarded override comes first, otherwise the
 * executable's path with ".ini" appended. Each reader then looks the key up through
 * ReadPrivateProfileValue. Nothing is cached, so a path set with SetToolIniPath applies from the
 * next read on.
 */
#include "app/ToolIni.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/PrivateProfile.h"
#include "platform/ProcessPaths.h"

namespace {

std::mutex g_pathMutex;
std::filesystem::path g_overridePath;

}  // namespace

void SetToolIniPath(std::filesystem::path path) {
  std::lock_guard guard(g_pathMutex);
  g_overridePath = std::move(path);
}

std::optional<std::filesystem::path> ToolIniPath() {
  {
    // The lock covers only the override check and copy; the executable lookup below runs without
    // it.
    std::lock_guard guard(g_pathMutex);
    if (!g_overridePath.empty()) return g_overridePath;
  }
  std::optional<std::filesystem::path> executable = ExecutablePath();
  if (!executable) return std::nullopt;
  // Executables here have no extension to replace: m410tool reads m410tool.ini.
  return std::filesystem::path(executable->string() + ".ini");
}

int32_t ReadToolIniInt(std::string_view section, std::string_view key, int32_t defaultValue) {
  std::optional<std::filesystem::path> path = ToolIniPath();
  if (!path) return defaultValue;
  std::optional<std::string> value = ReadPrivateProfileValue(*path, section, key);
  // An empty value falls back to the default here, whereas both string readers return an empty
  // value as it is.
  if (!value || value->empty()) return defaultValue;
  return ParseProfileInt(*value);
}

int ReadToolIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      char* buffer, size_t size) {
  std::optional<std::filesystem::path> path = ToolIniPath();
  // Returns 1 even when nothing is copied: without a path, with a null buffer or with size 0 the
  // buffer is left untouched.
  if (!path || !buffer || size == 0) return 1;
  std::optional<std::string> value = ReadPrivateProfileValue(*path, section, key);
  std::string_view text = value ? std::string_view(*value) : defaultValue;
  // Truncates to size - 1 characters. With size 4, the value "ABCDEF" comes back as "ABC" plus the
  // terminator.
  size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return 1;
}

std::string ReadToolIniString(std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  std::optional<std::filesystem::path> path = ToolIniPath();
  if (!path) return std::string(defaultValue);
  std::optional<std::string> value = ReadPrivateProfileValue(*path, section, key);
  return value ? *value : std::string(defaultValue);
}
