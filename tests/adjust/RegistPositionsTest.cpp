/*
 * Checks RegistPositions. Encode writes, for left, middle and right, a big-endian 16-bit off value
 * and then the negated on value, then the 16-bit offset, then zeros up to 36 bytes. Decode
 * reverses this and reads missing fields as 0.
 */
#include <gtest/gtest.h>

#include "adjust/RegistPositions.h"

namespace {

TEST(RegistPositionsTest, EncodesLeftMiddleRightWithTheOnValueNegated) {
  RegistPositions set;
  set.positions[RegistPositions::kLeft] = {10, -4};
  set.positions[RegistPositions::kMiddle] = {-2, 300};
  set.positions[RegistPositions::kRight] = {0, 1};
  set.offset = -16;
  CByteArray data = set.Encode();
  ASSERT_EQ(data.GetSize(), 36u);
  // -4 is stored as FF FC, and the on value 10 is stored as -10, or FF F6.
  const std::vector<uint8_t> head = {0xFF, 0xFC, 0xFF, 0xF6,   // left: off -4, on 10 stored as -10
                                     0x01, 0x2C, 0x00, 0x02,   // middle: off 300, on -2 stored as 2
                                     0x00, 0x01, 0x00, 0x00,   // right
                                     0xFF, 0xF0};              // offset
  EXPECT_EQ(std::vector<uint8_t>(data.Vector().begin(), data.Vector().begin() + 14), head);
  // Bytes 14 to 35 are padding.
  for (size_t i = 14; i < 36; ++i) EXPECT_EQ(data[i], 0) << i;

  RegistPositions back = RegistPositions::Decode(data);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(back.positions[p].on, set.positions[p].on) << p;
    EXPECT_EQ(back.positions[p].off, set.positions[p].off) << p;
  }
  EXPECT_EQ(back.offset, -16);
}

TEST(RegistPositionsTest, ShortOrExtremeRepliesDecodeSafely) {
  CByteArray shortReply(6);
  shortReply[0] = 0x00;
  shortReply[1] = 0x05;
  // Negating -32768 does not fit in 16 bits, so the decoded on value is held at 32767.
  shortReply[2] = 0x80;  // on stored as -32768: shown as the largest value
  shortReply[3] = 0x00;
  shortReply[4] = 0x00;
  shortReply[5] = 0x07;  // middle off; the middle's on is missing
  RegistPositions set = RegistPositions::Decode(shortReply);
  EXPECT_EQ(set.positions[RegistPositions::kLeft].off, 5);
  EXPECT_EQ(set.positions[RegistPositions::kLeft].on, 32767);
  EXPECT_EQ(set.positions[RegistPositions::kMiddle].off, 7);
  // The reply ends before the middle's on value, so it and everything after it decode as 0.
  EXPECT_EQ(set.positions[RegistPositions::kMiddle].on, 0);
  EXPECT_EQ(set.positions[RegistPositions::kRight].off, 0);
  EXPECT_EQ(set.offset, 0);
  EXPECT_EQ(RegistPositions::Decode(CByteArray()).offset, 0);
}

}  // namespace
