#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file with the bytes; throws std::runtime_error when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testsupport
