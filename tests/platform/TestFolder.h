#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppNames.h"
#include "app/AppProfile.h"

// A fresh folder below the temporary folder, removed with everything in it.
class TestFolder {
public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-platform-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

private:
  std::filesystem::path m_path;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Points the process-wide profile store at an empty folder of its own for one test.
class ScopedProfile {
public:
  ScopedProfile() : m_env("KESTREL_PROFILE_DIR", m_folder.Path().string()) {
    SetRegistryKey(kRegistryKey, kApplicationName);
  }
  ~ScopedProfile() {
    // Never let a later test fall through to the user's real profile.
    TheProfileStore().Relocate(m_folder.Path() / "gone", std::string(kApplicationName));
  }
  const TestFolder& Folder() const { return m_folder; }
  CProfileStore& Store() const { return TheProfileStore(); }

private:
  TestFolder m_folder;
  ScopedEnv m_env;
};
