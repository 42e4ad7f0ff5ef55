/*
 * Writes the adjustment file through a C stdio stream. Open() writes the header, each
 * AppendRecord() appends the current tag, adjust data and profile parts at the end of the file,
 * and Close() adds the terminating 0. The setters only store values in memory, so a record holds
 * whatever was set before AppendRecord().
 */
#include "firmware/CAdjustDataWriter.h"

#include <ctime>

namespace {

void PutLe(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

CAdjustDataWriter::~CAdjustDataWriter() {
  if (file_) std::fclose(file_);
}

int CAdjustDataWriter::Open(const std::string& path) {
  // A file still open is closed without its terminator before the new one is created.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return -1;
  uint8_t header[12];
  // The time goes through int64, so a negative time keeps its sign in all 8 bytes.
  PutLe(header, static_cast<uint64_t>(static_cast<int64_t>(std::time(nullptr))), 8);
  PutLe(header + 8, kFormatMark, 4);
  if (!Write(header, sizeof header)) {
    std::fclose(file_);
    file_ = nullptr;
    return -1;
  }
  return 0;
}

int CAdjustDataWriter::SetTag(int32_t a, int32_t b, int32_t c) {
  if (!file_) return -1;
  const uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(b);
  // Example: a 2, b 3, c 12345h give 6 × 65536 + 2345h = 00062345h.
  tag_ = product * 65536u + (static_cast<uint32_t>(c) & 0xFFFFu);
  return 0;
}

int CAdjustDataWriter::SetAdjustData(std::span<const uint8_t> bytes) {
  if (!file_) return -1;
  adjustData_.assign(bytes.begin(), bytes.end());
  return 0;
}

int CAdjustDataWriter::SetFirstProfilePart(std::span<const uint8_t> bytes, int part) {
  if (!file_) return -1;
  if (part == 0 || part == 1) profiles_[part][0].assign(bytes.begin(), bytes.end());
  return 0;
}

int CAdjustDataWriter::SetSecondProfilePart(std::span<const uint8_t> bytes, int part) {
  if (!file_) return -1;
  if (part == 0 || part == 1) profiles_[part][1].assign(bytes.begin(), bytes.end());
  return 0;
}

int CAdjustDataWriter::AppendRecord() {
  if (!file_) return -1;
  if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
  const long offset = std::ftell(file_);
  if (offset < 0) return -1;
  const std::vector<uint8_t>* arrays[4] = {&profiles_[0][0], &profiles_[0][1], &profiles_[1][0], &profiles_[1][1]};
  // Example: with the end at 12 (just the header), 40 adjust bytes and empty arrays, next = 12 +
  // 24 + 40 = 76, where the following record or the terminator lands.
  uint64_t next = static_cast<uint64_t>(offset) + kRecordFrameSize + adjustData_.size();
  for (const auto* array : arrays) next += array->size();
  if (next > UINT32_MAX) return -1;  // the offsets are 32-bit
  bool ok = Write32(tag_) && Write32(static_cast<uint32_t>(next)) && Write(adjustData_.data(), adjustData_.size());
  for (const auto* array : arrays) ok = ok && WriteArray(*array);
  return ok ? 0 : -1;
}

int CAdjustDataWriter::Close() {
  if (!file_) return -1;
  bool ok = std::fseek(file_, 0, SEEK_END) == 0 && Write32(0);
  // The stream is closed and released even when the terminator failed, and the result reports
  // either failure.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok ? 0 : -1;
}

bool CAdjustDataWriter::Write(const void* data, size_t size) {
  // A zero-size write succeeds without calling fwrite, so an empty vector with a null data pointer
  // writes nothing.
  return size == 0 || std::fwrite(data, 1, size, file_) == size;
}

bool CAdjustDataWriter::Write32(uint32_t value) {
  uint8_t bytes[4];
  PutLe(bytes, value, 4);
  return Write(bytes, 4);
}

bool CAdjustDataWriter::WriteArray(const std::vector<uint8_t>& bytes) {
  return Write32(static_cast<uint32_t>(bytes.size())) && Write(bytes.data(), bytes.size());
}
