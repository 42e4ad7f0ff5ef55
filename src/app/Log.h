#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/CKdvArchiveLong.h"

// The common log: one file in the temporary folder, "KestrelTool.log", switched on at
// start-up by the "WRITELOG" value of section "General". Any thread may write to it.

inline constexpr const char* kLogFileName = "KestrelTool.log";

// Formats printf-style (at most 1023 characters; longer text is cut at a character
// boundary), turns every line feed without a carriage return before it into CR LF and
// appends the text after one time-stamped prefix. Returns the number of characters
// formatted, also when logging is off; 0 when the format fails.
int WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start-up: loads "WRITELOG" (default 0) into the switch; when it is non-zero the log file
// in the temporary folder is deleted, so each run starts a fresh log, and logging is on.
// Returns the switch's value.
int32_t StartCommonLog(CKdvArchiveLong& logSwitch);

// The log file, empty while logging is off. Setting it replaces the start-up decision.
void SetLogPath(std::filesystem::path path);
std::filesystem::path GetLogPath();

// The text as it goes into the file: each LF not preceded by CR becomes CR LF.
std::string ToLogLineEnds(std::string_view text);
// The prefix of one entry, e.g. "2024/ 3/ 7  9:05:01.042   ID(    1A2B) : ".
std::string FormatLogPrefix(int year, int month, int day, int hour, int minute, int second,
                            int millisecond, uint32_t threadId);
