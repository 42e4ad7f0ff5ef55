#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The tool's read-only INI file: limits, factory values and the access words. It sits
// beside the executable as "<executable>.ini" unless a front end names another file
// (--ini FILE). Reading follows the platform's private-profile rules (PrivateProfile.h).

// Sections of the INI file.
inline constexpr const char* kIniSectionAccess = "Access";
inline constexpr const char* kIniSectionCheckAnalog = "CheckAnalog";
inline constexpr const char* kIniSectionFeeder = "Feeder";
inline constexpr const char* kIniSectionSerialNumber = "Serial Number";
inline constexpr const char* kIniSectionGravely = "GRAVELY";
inline constexpr const char* kIniSectionScaleAdjust = "ScaleAdjust";
// The check wizard's pages each read the section named after the page.
inline constexpr const char* kIniSectionSensorCheck = "Sensor Check";
inline constexpr const char* kIniSectionMotorCheck = "Motor Check";
inline constexpr const char* kIniSectionCmosCheck = "CMOS Check";
inline constexpr const char* kIniSectionFirmwareVersionCheck = "Firmware Version Check";
inline constexpr const char* kIniSectionUssCheck = "USS Check";

// Process-wide: the INI file to read instead of the one beside the executable; an empty path
// returns to that one.
void SetToolIniPath(std::filesystem::path path);
// The INI file in use; nullopt when the executable's path cannot be obtained.
std::optional<std::filesystem::path> ToolIniPath();

// The integer of key in section; the default when the file, section or key is missing or the
// value is empty. A value that is not a number reads as 0, as the platform reads it.
int32_t ReadToolIniInt(std::string_view section, std::string_view key, int32_t defaultValue);

// Copies the value (the default when missing) into buffer, at most size characters including
// the terminator, and returns 1. Without an INI path the buffer is left unchanged.
int ReadToolIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      char* buffer, size_t size);
// The same value as a string (the default when missing or without an INI path).
std::string ReadToolIniString(std::string_view section, std::string_view key,
                              std::string_view defaultValue);
