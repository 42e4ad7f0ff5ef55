/*
 * Pins the byte layout of the two pass-through records. The native record carries the addresses of
 * the data and status buffers; the by-value record carries written data inline after its header.
 * The tests also pin the buffer sizes and output marker pattern used by the by-value form, and the
 * inputs the builders and the parser reject. Multi-byte fields are little-endian in both layouts,
 * as the expected vectors show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sti/StiPassThroughRecord.h"

using sti::StiPassThroughRecord;

namespace {
// A full ten-byte command block, so the block field is filled without padding.
constexpr uint8_t kRead10[10] = {0x28, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
}

TEST(StiPassThroughRecord, NativeRecordByteForByte) {
  // Direction 1 is data in. The addresses are distinct, arbitrary values, so a swapped or
  // misordered field would show in the bytes.
  const auto record = StiPassThroughRecord::BuildNative(1, kRead10, 0x1000, 0x00ABCDEF, 0x12345678);
  const std::vector<uint8_t> expected = {
      0x01, 0x00, 0x00, 0x00,                                      // direction: data in
      0x28, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,  // command block
      0x0A, 0x00,                                                  // block length
      0x00, 0x10, 0x00, 0x00,                                      // data length
      0xEF, 0xCD, 0xAB, 0x00,                                      // data address
      0x78, 0x56, 0x34, 0x12,                                      // status block address
      0x00, 0x00, 0x00, 0x00};
  // The native record is 32 bytes: 4 direction, 10 block, 2 block length, three 4-byte fields and
  // 4 trailing zero bytes.
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), expected);

  StiPassThroughRecord::Native parsed;
  ASSERT_TRUE(StiPassThroughRecord::ParseNative(record, parsed));
  EXPECT_EQ(parsed.direction, 1u);
  EXPECT_EQ(parsed.cdbLength, 10);
  EXPECT_EQ(parsed.dataLength, 0x1000u);
  EXPECT_EQ(parsed.dataAddress, 0x00ABCDEFu);
  EXPECT_EQ(parsed.statusAddress, 0x12345678u);
}

TEST(StiPassThroughRecord, ByValueRecordCarriesWrittenDataAfterTheHeader) {
  const uint8_t cdb[6] = {0x15, 0x10, 0x00, 0x00, 0x05, 0x00};
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  // The by-value header is 24 bytes (4 + 10 + 2 + 4 + 4), and the data follows it, so five data
  // bytes make a 29-byte record.
  const auto record = StiPassThroughRecord::BuildByValue(2, cdb, data, sizeof data);
  const std::vector<uint8_t> expected = {
      0x02, 0x00, 0x00, 0x00,                                      // direction: data out
      0x15, 0x10, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,  // 6-byte block, padded
      0x06, 0x00,                                                  // block length
      0x00, 0x00, 0x00, 0x00,                                      // reserved
      0x05, 0x00, 0x00, 0x00,                                      // data length
      1, 2, 3, 4, 5};
  EXPECT_EQ(record, expected);
}

TEST(StiPassThroughRecord, ByValueBufferSizes) {
  struct Case {
    uint32_t direction;
    uint32_t length;
    uint32_t input;
    uint32_t output;
  };
  // The table follows a clear rule. Input size is 24 + max(4, length) for data out and 28
  // otherwise; for example, 5 bytes out give 29 and 52 give 76. Output size is 68 + max(4, length)
  // for data in and 72 otherwise; for example, 100 bytes in give 168.
  const Case cases[] = {
      {1, 4, 28, 72},      {1, 2, 28, 72},     {1, 0, 28, 72},  {1, 100, 28, 168}, {2, 4, 28, 72},
      {2, 5, 29, 72},      {2, 1, 28, 72},     {2, 52, 76, 72}, {0, 0, 28, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " length " << c.length);
    EXPECT_EQ(StiPassThroughRecord::ByValueInputSize(c.direction, c.length), c.input);
    EXPECT_EQ(StiPassThroughRecord::ByValueOutputSize(c.direction, c.length), c.output);
  }
}

TEST(StiPassThroughRecord, OutputBufferMarkers) {
  struct Case {
    uint32_t length;
    std::vector<size_t> markers;  // data offsets holding 62h
  };
  const Case cases[] = {
      {511, {}},
      {512, {0, 511}},
      {1024, {0, 256, 1023}},
      {1025, {0, 256, 768, 1024}},
      {1536, {0, 256, 768, 1535}},
      {2048, {0, 256, 768, 1280, 2047}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length);
    // The buffer is a 68-byte part followed by the data part. Markers are 62h at data offsets: the
    // first and last byte once the length reaches 512, plus 256 + 512k while that lies more than
    // 256 bytes before the end. So 1025 gains 768, but 1024 does not.
    const auto out = StiPassThroughRecord::NewOutputBuffer(1, c.length);
    ASSERT_EQ(out.size(), c.length + 68u);
    std::vector<size_t> found;
    for (size_t i = 0; i < out.size(); ++i) {
      // Offsets are made relative to the data part by subtracting the 68-byte part, and any byte
      // that is not a marker must be zero.
      if (out[i] == 0x62) found.push_back(i - 68);
      else EXPECT_EQ(out[i], 0) << "at " << i;
    }
    EXPECT_EQ(found, c.markers);
  }
  // Commands that read nothing have a 4-byte data part: no markers.
  for (uint8_t b : StiPassThroughRecord::NewOutputBuffer(2, 4096)) EXPECT_EQ(b, 0);
}

TEST(StiPassThroughRecord, RejectsWhatTheRecordCannotHold) {
  const uint8_t longCdb[12] = {};
  // The block field holds 10 bytes, so a 12-byte block is refused. Direction 3 lies outside the 0
  // to 2 range used here.
  EXPECT_THROW(StiPassThroughRecord::BuildByValue(0, longCdb, nullptr, 0), std::invalid_argument);
  EXPECT_THROW(StiPassThroughRecord::BuildNative(3, kRead10, 0, 0, 0), std::invalid_argument);

  auto record = StiPassThroughRecord::BuildNative(1, kRead10, 16, 0x100, 0x200);
  // Offset 14 is the low byte of the block length, and 11 exceeds the 10-byte block field.
  record[14] = 11;  // a block length the record cannot carry
  StiPassThroughRecord::Native parsed;
  EXPECT_FALSE(StiPassThroughRecord::ParseNative(record, parsed));
  // 31 bytes is one short of a full native record.
  EXPECT_FALSE(StiPassThroughRecord::ParseNative(std::span(record.data(), 31), parsed));
}
