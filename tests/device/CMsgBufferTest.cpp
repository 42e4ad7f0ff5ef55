/*
 * Tests the buffer's big-endian field accessors at 8, 16, 24 and 32 bits, its bounds checks, and
 * its rounded column means over whole rows. It also checks the sum, fill and 16-bit swap helpers.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "device/CMsgBuffer.h"

TEST(CMsgBuffer, BigEndianFieldsRoundTrip) {
  struct Case { int width; size_t pos; uint32_t value; std::vector<uint8_t> bytes; };
  // Each case writes into a fresh 6-byte zeroed buffer, so only the field's own bytes become
  // non-zero. For example, 1048576 is 0x100000, and Set24 at position 2 stores 10 00 00 in bytes 2
  // to 4.
  const Case cases[] = {
      {8, 3, 0xAB, {0, 0, 0, 0xAB, 0, 0}},
      {16, 1, 0x1234, {0, 0x12, 0x34, 0, 0, 0}},
      {24, 2, 1048576, {0, 0, 0x10, 0x00, 0x00, 0}},
      {32, 2, 0x10080000, {0, 0, 0x10, 0x08, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    CMsgBuffer b(6);
    switch (c.width) {
      case 8: b.Set8(c.pos, c.value); EXPECT_EQ(b.Get8(c.pos), c.value); break;
      case 16: b.Set16(c.pos, c.value); EXPECT_EQ(b.Get16(c.pos), c.value); break;
      case 24: b.Set24(c.pos, c.value); EXPECT_EQ(b.Get24(c.pos), c.value); break;
      case 32: b.Set32(c.pos, c.value); EXPECT_EQ(b.Get32(c.pos), c.value); break;
    }
    EXPECT_EQ(b.Vector(), c.bytes) << "width " << c.width;
  }
}

TEST(CMsgBuffer, AccessBeyondTheEndThrows) {
  CMsgBuffer b(4);
  // A 32-bit read at position 1 would need bytes 1 to 4, but the buffer holds only bytes 0 to 3.
  EXPECT_THROW(b.Get32(1), std::out_of_range);
  EXPECT_THROW(b.Set16(3, 0), std::out_of_range);
  EXPECT_THROW(b.Get8(4), std::out_of_range);
  // The bounds check must hold even when position plus width wraps past SIZE_MAX.
  EXPECT_THROW(b.Get16(SIZE_MAX), std::out_of_range);
  EXPECT_NO_THROW(b.Get32(0));
}

TEST(CMsgBuffer, ColumnMeansRoundOverWholeRowsOnly) {
  // Two whole rows of 3 and a partial third row that must be ignored.
  const uint8_t data[] = {1, 10, 255, 2, 11, 254, 99};
  CMsgBuffer b(data, sizeof data);
  CByteArray means;
  b.ColumnMeans(3, means);
  ASSERT_EQ(means.GetSize(), 3u);
  EXPECT_EQ(means[0], 2);    // (3 + 1) / 2
  EXPECT_EQ(means[1], 11);   // (21 + 1) / 2
  EXPECT_EQ(means[2], 255);  // (509 + 1) / 2
  // With 7 bytes and a row width of 8 there are no whole rows. The means still come back sized to
  // the column count and all zero, with no division.
  b.ColumnMeans(8, means);
  EXPECT_EQ(means.Vector(), std::vector<uint8_t>(8, 0));
}

TEST(CMsgBuffer, SumFillSwap) {
  const uint8_t data[] = {1, 2, 3, 4, 5};
  CMsgBuffer b(data, sizeof data);
  EXPECT_EQ(b.Sum(), 15u);
  b.Swap16();
  // The pairs are swapped, and the odd trailing byte 5 stays where it is.
  EXPECT_EQ(b.Vector(), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
  b.Fill(0xFF);
  EXPECT_EQ(b.Sum(), 5u * 255u);
  EXPECT_EQ(b.GetType(), kMsgBuffer);
}
