#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh private folder below the temporary folder, removed with everything in it. Kept
// short enough that Unix socket paths inside it fit.
class TestFolder {
public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // The path of a file in the folder as text, the form program arguments take.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;

private:
  std::filesystem::path path_;
};

}  // namespace testsupport
