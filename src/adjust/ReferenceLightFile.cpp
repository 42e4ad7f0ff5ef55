/*
 * Writes reference light records to a binary file through stdio and turns every failure into a
 * CCmdError that carries the system error code. The header is written twice: first as a
 * placeholder before the records, then with the real count after seeking back, so a file cut short
 * by a throw keeps a count of 0.
 */
#include "adjust/ReferenceLightFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "device/CCmdError.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// errno is cleared before the open, so a failure that sets no errno reports EIO instead of a stale
// code.
[[noreturn]] void Fail() { throw CCmdError(static_cast<uint32_t>(errno != 0 ? errno : EIO)); }

void Write(std::FILE* f, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Fail();
}

std::vector<uint8_t> FileHeader(uint32_t time, uint32_t count) {
  std::vector<uint8_t> out;
  // Each of time, 1 and count goes out as four little-endian bytes, 12 bytes in all; the time is
  // cut to 32 bits.
  for (uint32_t v : {time, 1u, count})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

}  // namespace

void WriteReferenceLightFile(const std::string& path, const std::vector<ReferenceLightRecord>& records) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) Fail();
  const uint32_t time = static_cast<uint32_t>(std::time(nullptr));
  Write(file.get(), FileHeader(time, 0));
  for (const ReferenceLightRecord& record : records) {
    Write(file.get(), record.EncodeHeader());
    std::vector<uint8_t> values;
    values.reserve(record.data.size() * 2);
    for (uint32_t v : record.data) {
      // A value of 70000 is written as FFFFh, and 1234h as the bytes 34h 12h.
      const uint32_t w = v > 0xFFFF ? 0xFFFF : v;
      values.push_back(static_cast<uint8_t>(w & 0xFF));
      values.push_back(static_cast<uint8_t>(w >> 8));
    }
    Write(file.get(), values);
  }
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) Fail();
  Write(file.get(), FileHeader(time, static_cast<uint32_t>(records.size())));
  // The file is released before closing, so the result of fclose can be checked and the deleter
  // does not close the file a second time.
  std::FILE* raw = file.release();
  if (std::fclose(raw) != 0) Fail();
}
