#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Read-only access to an INI file the way the platform's private-profile calls read it:
// section and key names match without regard to case, the value is the raw text after
// '=' with surrounding blanks removed (a ';' later in the line is part of the value), a
// value wholly enclosed in matching quotes loses them, and lines that start with ';' are
// comments. The file is read afresh on every call, so edits are seen at once.

// The value of key in section, or nullopt when the file, the section or the key is missing.
// The first occurrence in file order wins.
std::optional<std::string> ReadPrivateProfileValue(const std::filesystem::path& file,
                                                   std::string_view section, std::string_view key);

// The platform's integer reading of a profile value: leading blanks, an optional sign, then
// digits (decimal, or hexadecimal/octal/binary after "0x"/"0o"/"0b") up to the first other
// character. No digits give 0; the value wraps to 32 bits like the platform's.
int32_t ParseProfileInt(std::string_view text);
