#pragma once
#include <cstdint>
#include <string>

class CScanner;

// Saving a range of the scanner's memory, unchanged, to a raw data file.

// A range [start, end): the end byte is not included.
struct MemoryRange {
  uint32_t start = 0;
  uint32_t end = 0;
  uint64_t Length() const { return end > start ? uint64_t{end} - start : 0; }
};

// The range between two addresses given in either order.
MemoryRange OrderedRange(uint32_t first, uint32_t second);
// The file name offered for a range: "%08X_%08X.dat" (start, end).
std::string MemoryRangeFileName(const MemoryRange& range);
// The folder part of a chosen path (everything before the last separator); empty when the
// path has none.
std::string FolderOfPath(const std::string& path);

// Reads the range in the device's chunk sizes and writes its bytes to the file (created or
// truncated). An empty range writes no file. A failed read ends the save with the bytes
// before it in the file and throws on (CCmdError, or std::runtime_error for a short answer);
// a file that cannot be written throws std::runtime_error. Returns the bytes written.
uint64_t SaveMemoryRange(CScanner& scanner, const MemoryRange& range, const std::string& path);
