#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Shading reference text files: one decimal integer per line ("%d\n"), one line per pixel
// column.

// Creates or truncates the file; false when it cannot be written.
bool WriteTextDump(std::span<const uint32_t> values, const std::string& fileName);
// Every integer of the file in order; false when the file cannot be opened. Reading stops
// at the first text that is no integer.
bool ReadTextDump(const std::string& fileName, std::vector<long>& values);
