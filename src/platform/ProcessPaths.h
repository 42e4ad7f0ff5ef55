#pragma once
#include <filesystem>
#include <optional>

// The places the tool finds through the platform's path calls: its own executable (the
// module path), the user's temporary folder and the user's configuration folder.

// Full path of the running executable, from /proc/self/exe; nullopt when it cannot be read.
std::optional<std::filesystem::path> ExecutablePath();

// $TMPDIR when set and not empty, else /tmp.
std::filesystem::path TempFolder();

// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
std::filesystem::path UserConfigFolder();
