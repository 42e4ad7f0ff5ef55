/*
 * Tests for a list that keeps its own copies of image strips and tracks their count, total height
 * and total bytes. Join stacks every strip top to bottom into one image and empties the list, but
 * refuses to join strips wider than the first. Strip fills each 8-bit, one-sample strip with
 * counting bytes so that order can be checked after a join.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "scan/CImageStripList.h"

namespace {

// A strip of height lines of bytesPerLine bytes, each byte holding first, first + 1, ...
CImage Strip(int32_t bytesPerLine, int32_t height, uint8_t first) {
  CImage strip;
  // Width and bytes per line are both bytesPerLine, so the data size is bytesPerLine × height.
  EXPECT_TRUE(strip.DefineGeometry(bytesPerLine, bytesPerLine, height, 8, 1, 1));
  std::iota(strip.GetData(), strip.GetData() + strip.GetDataSize(), first);
  return strip;
}

std::vector<uint8_t> Pixels(const CImage& image) {
  return {image.GetData(), image.GetData() + image.GetDataSize()};
}

}  // namespace

TEST(CImageStripList, KeepsCopiesWithCountAndSums) {
  CImageStripList list;
  CImage a = Strip(4, 2, 1);
  ASSERT_TRUE(list.Append(a));
  ASSERT_TRUE(list.Append(Strip(4, 3, 9)));
  ASSERT_TRUE(list.Append(Strip(4, 1, 21)));
  // Changing the original after Append must not change the list's first strip, which still starts
  // with 1.
  a.GetData()[0] = 99;  // the list holds its own copy

  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetTotalHeight(), 6);
  // 4×2 + 4×3 + 4×1 = 24 bytes over a height of 2 + 3 + 1 = 6.
  EXPECT_EQ(list.GetTotalDataSize(), 24u);
  ASSERT_NE(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetFirst()->GetHeight(), 2);
  EXPECT_EQ(list.GetFirst()->GetData()[0], 1);

  // Removing the 2-line head brings the totals down to 6 − 2 = 4 lines and 24 − 8 = 16 bytes.
  std::optional<CImage> head = list.RemoveHead();
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->GetHeight(), 2);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetTotalHeight(), 4);
  EXPECT_EQ(list.GetTotalDataSize(), 16u);
}

TEST(CImageStripList, JoinConcatenatesStripsInOrder) {
  CImageStripList list;
  ASSERT_TRUE(list.Append(Strip(4, 2, 1)));
  ASSERT_TRUE(list.Append(Strip(4, 3, 9)));
  ASSERT_TRUE(list.Append(Strip(4, 1, 21)));
  CImage page;
  ASSERT_TRUE(page.DefineGeometry(1, 1, 1, 8, 1, 1));  // whatever it held is replaced
  ASSERT_TRUE(list.Join(page));
  EXPECT_EQ(page.GetHeight(), 6);
  EXPECT_EQ(page.GetBytesPerLine(), 4);
  std::vector<uint8_t> want(24);
  std::iota(want.begin(), want.end(), uint8_t{1});
  // Bytes 1–8 come from the first strip, 9–20 from the second and 21–24 from the third, so the
  // join keeps the order of Append.
  EXPECT_EQ(Pixels(page), want);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetTotalHeight(), 0);
}

TEST(CImageStripList, JoinOfNoStripsIsTheEmptyImage) {
  CImageStripList list;
  CImage page;
  ASSERT_TRUE(page.DefineGeometry(4, 4, 4, 8, 1, 1));
  // Joining an empty list succeeds and leaves the page empty, with no pixels.
  ASSERT_TRUE(list.Join(page));
  EXPECT_EQ(page.GetHeight(), 0);
  EXPECT_EQ(page.GetData(), nullptr);
}

// A strip with longer lines than the first would overrun the joined page.
TEST(CImageStripList, JoinRefusesStripsThatDoNotFit) {
  CImageStripList list;
  ASSERT_TRUE(list.Append(Strip(4, 2, 1)));
  // These lines are 8 bytes against the first strip's 4, so Join fails, leaves the page empty and
  // keeps both strips in the list.
  ASSERT_TRUE(list.Append(Strip(8, 2, 1)));
  CImage page;
  EXPECT_FALSE(list.Join(page));
  EXPECT_EQ(page.GetData(), nullptr);
  EXPECT_EQ(list.GetCount(), 2u);
}
