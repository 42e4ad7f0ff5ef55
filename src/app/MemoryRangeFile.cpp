/*
 * Orders and names a memory range, and streams its bytes from the scanner into a binary file chunk
 * by chunk as ReadMemoryRange delivers them.
 */
#include "app/MemoryRangeFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/ScannerRangeRead.h"

MemoryRange OrderedRange(uint32_t first, uint32_t second) {
  // Equal addresses give an empty range, whose Length is 0.
  return second < first ? MemoryRange{second, first} : MemoryRange{first, second};
}

std::string MemoryRangeFileName(const MemoryRange& range) {
  return fmt::format("{:08X}_{:08X}.dat", range.start, range.end);
}

std::string FolderOfPath(const std::string& path) {
  const size_t separator = path.find_last_of('/');
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

uint64_t SaveMemoryRange(CScanner& scanner, const MemoryRange& range, const std::string& path) {
  // Returns before the file is opened, so an existing file of that name stays untouched.
  if (range.Length() == 0) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(fmt::format("Cannot write \"{}\": {}", path, std::strerror(errno)));
  uint64_t written = 0;
  ReadMemoryRange(scanner, range.start, range.Length(), [&](std::span<const uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throwing from the sink stops ReadMemoryRange before the next chunk is read.
    if (!out) throw std::runtime_error(fmt::format("Writing \"{}\" failed", path));
    written += bytes.size();
  });
  // Closing flushes the buffered bytes, and a failure there shows only in the stream state checked
  // next.
  out.close();
  if (!out) throw std::runtime_error(fmt::format("Writing \"{}\" failed", path));
  return written;
}
