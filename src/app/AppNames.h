#pragma once
#include <string_view>

// The tool's identity: its name (also the base name of its translation file) and the key
// below which every persistent value lives.
inline constexpr std::string_view kApplicationName = "M410/400 Tool";
inline constexpr std::string_view kRegistryKey = "Ostra Electronics Inc.\\Kestrel-ZuveduvArav";
