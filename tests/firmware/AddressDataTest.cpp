// Address records: overlap, merge and comparison, and the flash map's blocks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "firmware/CAddressData.h"
#include "firmware/CKestrelFlash.h"

namespace fwtest {
namespace {

CAddressData Bytes(uint32_t address, std::vector<uint8_t> bytes) {
  return CAddressData(address, bytes.data(), bytes.size());
}

struct OverlapCase {
  uint32_t a;
  size_t aLength;
  uint32_t b;
  size_t bLength;
  size_t overlap;
};

TEST(AddressDataTest, OverlapLength) {
  const OverlapCase cases[] = {
      {0x100, 0x10, 0x100, 0x10, 0x10},      // the same range
      {0x100, 0x10, 0x108, 0x10, 0x08},      // the second starts inside
      {0x108, 0x10, 0x100, 0x10, 0x08},      // and the other way round
      {0x100, 0x10, 0x110, 0x10, 0},         // touching ends do not overlap
      {0x100, 0x100, 0x180, 0x10, 0x10},     // one inside the other
      {0x100, 0x10, 0x200, 0x10, 0},         // apart
      {0xFFFFFFF0, 0x10, 0xFFFFFFF8, 0x8, 8},  // at the top of the address space, no wrap
      {0x100, 0, 0x100, 0x10, 0},            // an empty record takes part in nothing
  };
  for (const auto& c : cases) {
    const CAddressData a(c.a, nullptr, c.aLength);
    const CAddressData b(c.b, nullptr, c.bLength);
    EXPECT_EQ(a.OverlapLength(b), c.overlap) << std::hex << c.a << "+" << c.aLength << " / " << c.b << "+" << c.bLength;
  }
}

TEST(AddressDataTest, BuiltWithoutBytesItIsErasedFlash) {
  const CAddressData block(0x4000, nullptr, 0x8000);
  EXPECT_EQ(block.GetLength(), 0x8000u);
  EXPECT_FALSE(block.IsDecoded());
  for (uint8_t b : block.Data().Vector()) ASSERT_EQ(b, 0xFF);
}

TEST(AddressDataTest, MergeCopiesOnlyTheOverlap) {
  CAddressData block(0x1000, nullptr, 8);
  block.MergeFrom(Bytes(0x0FFE, {1, 2, 3, 4}));  // the first two bytes fall before the block
  block.MergeFrom(Bytes(0x1006, {7, 8, 9}));     // the last byte falls after it
  EXPECT_EQ(block.Data().Vector(), (std::vector<uint8_t>{3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8}));
}

TEST(AddressDataTest, DataEqualsComparesTheShorterLength) {
  EXPECT_TRUE(Bytes(0, {1, 2, 3}).DataEquals(Bytes(0, {1, 2})));
  EXPECT_FALSE(Bytes(0, {1, 2, 3}).DataEquals(Bytes(0, {1, 5, 3})));
  EXPECT_TRUE(Bytes(0, {1, 2, 3}).DataEquals(Bytes(0, {})));
}

TEST(KestrelFlashTest, Blocks) {
  const CKestrelFlash map;
  const std::pair<uint32_t, uint32_t> expected[] = {
      {0x4000, 0x8000},      {0x10000000, 0x10000}, {0x10010000, 0x10000}, {0x10020000, 0x10000},
      {0x10030000, 0x10000}, {0x10040000, 0x10000}, {0x10050000, 0x10000}, {0x10060000, 0x10000},
      {0x10070000, 0x10000}, {0x10080000, 0x10000}, {0x10090000, 0x10000}, {0x100A0000, 0x10000},
      {0x100B0000, 0x10000}, {0x100C0000, 0x10000}, {0x100D0000, 0x10000}, {0x100E0000, 0x10000},
      {0x100F0000, 0x8000},  {0x100F8000, 0x2000},  {0x100FA000, 0x2000},  {0x100FC000, 0x4000},
      {0x10100000, 0x10000},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(map.BlockAddress(i), expected[i].first) << "block " << i;
    EXPECT_EQ(map.BlockSize(i), expected[i].second) << "block " << i;
  }
  EXPECT_EQ(map.BlockSize(21), 0u) << "the end marker";
  EXPECT_THROW(map.BlockAddress(21), std::out_of_range);
}

TEST(KestrelFlashTest, FirstEraseRangeIncludesBothEnds) {
  const CKestrelFlash map;
  EXPECT_FALSE(map.IsFirstEraseAddress(0x1005FFFF));
  EXPECT_TRUE(map.IsFirstEraseAddress(0x10060000));
  EXPECT_TRUE(map.IsFirstEraseAddress(0x10070000));
  EXPECT_FALSE(map.IsFirstEraseAddress(0x10070001));
}

}  // namespace
}  // namespace fwtest
