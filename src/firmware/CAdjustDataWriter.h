#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// Writes the adjustment data file of the sensor adjustment: a header (creation time as
// seconds since 1970 UTC, signed 64-bit, and the format mark 0F0C0001h), one record per
// scan mode and a terminating 0. All integers are little-endian.
//
// A record: the mode tag, the file offset of the next record, the 40-byte adjust data, and
// four length-prefixed arrays: part 0 of the first and of the second profile, then part 1
// of the first and of the second profile. The fields keep their values from record to
// record until they are set again.
//
// Every operation returns 0, or -1 without doing anything when the file is not open (and
// -1 when writing fails).
class CAdjustDataWriter {
public:
  static constexpr uint32_t kFormatMark = 0x0F0C0001;
  // Tag, next-record offset and the four array lengths.
  static constexpr uint32_t kRecordFrameSize = 24;

  CAdjustDataWriter() = default;
  // Closes a file still open, without its terminator: an unfinished file stays unfinished.
  virtual ~CAdjustDataWriter();
  CAdjustDataWriter(const CAdjustDataWriter&) = delete;
  CAdjustDataWriter& operator=(const CAdjustDataWriter&) = delete;

  // Creates (or empties) the file and writes the header.
  int Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }

  // The mode tag: (a × b) × 65536 + (c AND FFFFh), in 32-bit arithmetic.
  int SetTag(int32_t a, int32_t b, int32_t c);
  int SetAdjustData(std::span<const uint8_t> bytes);
  // part 0 or 1; any other part is ignored.
  int SetFirstProfilePart(std::span<const uint8_t> bytes, int part);
  int SetSecondProfilePart(std::span<const uint8_t> bytes, int part);

  // Appends one record at the end of the file.
  int AppendRecord();
  // Writes the terminator and closes the file.
  int Close();

  uint32_t GetTag() const { return tag_; }

private:
  bool Write(const void* data, size_t size);
  bool Write32(uint32_t value);
  bool WriteArray(const std::vector<uint8_t>& bytes);

  std::FILE* file_ = nullptr;
  uint32_t tag_ = 0;
  std::vector<uint8_t> adjustData_;
  // [part][0 = first profile, 1 = second profile]
  std::vector<uint8_t> profiles_[2][2];
};
