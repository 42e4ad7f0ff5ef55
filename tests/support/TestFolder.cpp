#include "support/TestFolder.h"

#include <stdlib.h>

#include <stdexcept>

#include "support/FileContents.h"

namespace testsupport {

namespace {

// Socket paths hold at most 107 bytes; a long $TMPDIR would leave too little room for the
// names the tests put in the folder.
constexpr size_t kLongestBase = 48;

std::filesystem::path Base() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error || base.native().size() > kLongestBase) base = "/tmp";
  return base;
}

}  // namespace

TestFolder::TestFolder() {
  std::string pattern = (Base() / "kestrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TestFolder::Write(std::string_view name, std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  WriteFile(file, bytes);
  return file;
}

std::string TestFolder::Read(std::string_view name) const { return ReadFile(path_ / name); }

}  // namespace testsupport
