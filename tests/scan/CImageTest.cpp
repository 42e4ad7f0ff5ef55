/*
 * Tests for CImage, which owns a pixel buffer and an info record of 17 32-bit fields. The define
 * methods work out bytes per line and allocate zeroed pixels. The stride comes from the plane
 * layout, and SetHeight and SetBytesPerLine reallocate by stride while keeping the leading bytes.
 * A refused define leaves the image empty, while a refused resize leaves it exactly as it was.
 * Copies take the record and attribute, and a moved-from image is empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <numeric>
#include <utility>

#include "scan/CImage.h"
#include "scan/CMessageImage.h"

namespace {

// Reads the record as 17 raw words, assuming it is exactly that size.
std::array<uint32_t, 17> Fields(const tagKDVIMAGEINFO2& info) {
  std::array<uint32_t, 17> fields;
  std::memcpy(fields.data(), &info, sizeof info);
  return fields;
}

bool IsEmptyImage(const CImage& image) {
  return image.GetInfo() == tagKDVIMAGEINFO2{} && image.GetData() == nullptr;
}

void FillCounting(CImage& image) {
  std::iota(image.GetData(), image.GetData() + image.GetDataSize(), uint8_t{1});
}

}  // namespace

TEST(CImage, EmptyImageHasTheDefaultRecord) {
  const CImage image;
  // A default record holds 68 in its first word and 1 in its eleventh, with every other word 0.
  EXPECT_EQ(Fields(image.GetInfo()),
            (std::array<uint32_t, 17>{68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(image.GetData(), nullptr);
}

TEST(CImage, DefineGeometryAllocatesZeroedLines) {
  CImage image;
  image.SetResolution(300);
  ASSERT_TRUE(image.DefineGeometry(10, 12, 5, 8, 1, 0));
  EXPECT_EQ(Fields(image.GetInfo()),
            (std::array<uint32_t, 17>{68, 0, 0, 0, 10, 5, 12, 60, 8, 1, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_NE(image.GetData(), nullptr);
  for (uint32_t i = 0; i < image.GetDataSize(); ++i) ASSERT_EQ(image.GetData()[i], 0);

  // A size of zero still succeeds, with a null buffer.
  ASSERT_TRUE(image.DefineGeometry(0, 0, 0, 8, 1, 1));  // nothing to allocate is not a failure
  EXPECT_EQ(image.GetDataSize(), 0u);
  EXPECT_EQ(image.GetData(), nullptr);
}

TEST(CImage, RowsRoundUpToWholeWords) {
  struct Case { int32_t width, bits, samples; bool dib; int32_t bytesPerLine, outBits, outSamples; };
  // DIB rows round up to four bytes: 33 one-bit pixels need 5 bytes and get 8. A 24-bit DIB
  // becomes 3 samples of 8 bits, so 3 pixels need 9 bytes and get 12. With samples, 10 twelve-bit
  // pixels need 15 bytes and get 16, and 2552 × 3 × 2 = 15312 is already whole.
  const Case cases[] = {
      {1, 1, 1, true, 4, 1, 1},       {32, 1, 1, true, 4, 1, 1},     {33, 1, 1, true, 8, 1, 1},
      {3, 24, 1, true, 12, 8, 3},     {4, 24, 1, true, 12, 8, 3},    {5, 8, 1, true, 8, 8, 1},
      {2, 16, 1, true, 4, 16, 1},     {0, 24, 1, true, 0, 8, 3},     {3, 8, 3, false, 12, 8, 3},
      {1, 16, 3, false, 8, 16, 3},    {10, 12, 1, false, 16, 12, 1}, {2552, 16, 3, false, 15312, 16, 3},
  };
  for (const Case& c : cases) {
    CImage image;
    const bool ok = c.dib ? image.DefineDib(c.width, 3, c.bits)
                          : image.DefineWithSamples(c.width, 3, c.bits, c.samples);
    ASSERT_TRUE(ok) << c.width << "x" << c.bits;
    EXPECT_EQ(image.GetBytesPerLine(), c.bytesPerLine) << c.width << "x" << c.bits;
    EXPECT_EQ(image.GetBitsPerSample(), c.outBits);
    EXPECT_EQ(image.GetSamplesPerPixel(), c.outSamples);
    EXPECT_EQ(image.GetPlaneLayout(), 1);
    EXPECT_EQ(image.GetDataSize(), uint32_t(c.bytesPerLine) * 3);
  }
}

TEST(CImage, StrideAndLineAddressFollowThePlaneLayout) {
  struct Case { int32_t layout, samples; int64_t stride; };
  // Layout 0 strides by bytes per line alone (10), layout 1 by bytes per line × samples (30), and
  // layout 2 has no known stride (−1).
  for (const Case c : {Case{0, 3, 10}, Case{1, 1, 10}, Case{1, 3, 30}, Case{2, 1, -1}}) {
    CImage image;
    ASSERT_TRUE(image.DefineGeometry(4, 10, 6, 8, c.samples, c.layout));
    EXPECT_EQ(image.GetStride(), c.stride) << "layout " << c.layout;
    if (c.stride < 0) {
      EXPECT_EQ(image.GetLineAddress(0), nullptr);
      continue;
    }
    // Every line returned lies wholly inside the pixels; the others are refused.
    for (int32_t line = -1; line <= 6; ++line) {
      const uint8_t* address = image.GetLineAddress(line);
      const bool fits = line >= 0 && (line + 1) * c.stride <= int64_t(image.GetDataSize());
      if (fits)
        EXPECT_EQ(address, image.GetData() + line * c.stride) << "line " << line;
      else
        EXPECT_EQ(address, nullptr) << "layout " << c.layout << " line " << line;
    }
  }
}

TEST(CImage, SetHeightAndBytesPerLineReallocateByStride) {
  CImage image;
  ASSERT_TRUE(image.DefineGeometry(4, 10, 2, 8, 3, 1));
  EXPECT_EQ(image.GetDataSize(), 20u);  // bytes per line x height at definition
  FillCounting(image);
  // The new size is stride 30 × 4 = 120; the first 20 bytes are kept and the rest is zeroed.
  ASSERT_TRUE(image.SetHeight(4));
  EXPECT_EQ(image.GetHeight(), 4);
  EXPECT_EQ(image.GetDataSize(), 120u);  // stride 30 x 4
  EXPECT_EQ(image.GetData()[19], 20);    // old bytes kept
  EXPECT_EQ(image.GetData()[20], 0);
  ASSERT_NE(image.GetLineAddress(3), nullptr);

  // The stride becomes 2 × 3 = 6, giving 6 × 4 = 24 bytes. The leading bytes keep their place
  // instead of being moved line by line.
  ASSERT_TRUE(image.SetBytesPerLine(2));
  EXPECT_EQ(image.GetBytesPerLine(), 2);
  EXPECT_EQ(image.GetDataSize(), 24u);  // stride 6 x 4
  EXPECT_EQ(image.GetData()[5], 6);
}

TEST(CImage, ResolutionWithMinusOneCopiesX) {
  CImage image;
  image.SetResolution(300, -1);
  EXPECT_EQ(image.GetYResolution(), 300);
  image.SetResolution(600, 150);
  EXPECT_EQ(image.GetXResolution(), 600);
  EXPECT_EQ(image.GetYResolution(), 150);
}

TEST(CImage, CopiesTakeGeometryAttributeAndResolution) {
  CImage source;
  ASSERT_TRUE(source.DefineGeometry(6, 8, 3, 16, 3, 1));
  source.SetResolution(300, 150);
  source.SetAttribute(7);
  FillCounting(source);

  CImage shape;
  // Takes the record and attribute but allocates a zeroed buffer of its own.
  ASSERT_TRUE(shape.CopyGeometry(source));
  EXPECT_TRUE(shape.GetInfo() == source.GetInfo());
  EXPECT_EQ(shape.GetAttribute(), 7);
  EXPECT_NE(shape.GetData(), source.GetData());
  EXPECT_EQ(shape.GetData()[5], 0);  // geometry only

  // The stride is 8 × 3 = 24, so the buffer grows to 120 bytes while bytes per line × height is
  // only 40; CopyFrom must copy all 120.
  ASSERT_TRUE(source.SetHeight(5));  // now holds more than bytes per line x height
  CImage full;
  ASSERT_TRUE(full.CopyFrom(source));
  EXPECT_TRUE(full.GetInfo() == source.GetInfo());
  EXPECT_EQ(full.GetAttribute(), 7);
  ASSERT_EQ(full.GetDataSize(), 120u);
  EXPECT_NE(full.GetData(), source.GetData());
  EXPECT_EQ(std::memcmp(full.GetData(), source.GetData(), 120), 0);

  // Copying onto itself must not free the buffer before reading it; byte 23 still holds its
  // counting value 24.
  ASSERT_TRUE(full.CopyFrom(full));  // copying onto itself keeps the pixels
  EXPECT_EQ(full.GetData()[23], 24);
}

TEST(CImage, MovedFromImageIsEmpty) {
  CImage source;
  ASSERT_TRUE(source.DefineGeometry(4, 4, 2, 8, 1, 1));
  FillCounting(source);
  CImage target(std::move(source));
  EXPECT_EQ(target.GetDataSize(), 8u);
  EXPECT_EQ(target.GetData()[7], 8);
  // The move leaves the source with the default record and a null buffer.
  EXPECT_TRUE(IsEmptyImage(source));
  CImage copy;
  EXPECT_TRUE(copy.CopyFrom(source));  // must not read the pixels that moved away
  EXPECT_TRUE(IsEmptyImage(copy));
}

TEST(CImage, RefusesNegativeAndOverflowingGeometry) {
  using Define = std::function<bool(CImage&)>;
  // Each case has a negative value or a size that overflows or goes past 4 GiB.
  const Define cases[] = {
      [](CImage& i) { return i.DefineGeometry(-1, 4, 4, 8, 1, 1); },
      [](CImage& i) { return i.DefineGeometry(4, -4, 4, 8, 1, 1); },
      [](CImage& i) { return i.DefineGeometry(4, 4, -4, 8, 1, 1); },
      [](CImage& i) { return i.DefineGeometry(4, 4, 4, -8, 1, 1); },
      [](CImage& i) { return i.DefineGeometry(4, 4, 4, 8, -1, 1); },
      [](CImage& i) { return i.DefineGeometry(4, 65536, 65536, 8, 1, 1); },  // 4 GiB
      [](CImage& i) { return i.DefineGeometry(4, INT_MAX, INT_MAX, 8, 1, 1); },
      [](CImage& i) { return i.DefineDib(INT_MAX, 1, 32); },
      [](CImage& i) { return i.DefineDib(-8, 1, 8); },
      [](CImage& i) { return i.DefineDib(8, -1, 8); },
      [](CImage& i) { return i.DefineDib(8, 1, -8); },
      [](CImage& i) { return i.DefineWithSamples(INT_MAX, 1, INT_MAX, INT_MAX); },
      [](CImage& i) { return i.DefineWithSamples(1 << 20, 1 << 14, 16, 3); },  // 6 GiB
  };
  int n = 0;
  for (const Define& define : cases) {
    CImage image;
    // The image is defined first so that each case shows a refused define emptying an image that
    // held pixels.
    ASSERT_TRUE(image.DefineGeometry(10, 10, 10, 8, 1, 1));
    EXPECT_FALSE(define(image)) << "case " << n;
    EXPECT_TRUE(IsEmptyImage(image)) << "case " << n;
    ++n;
  }
}

TEST(CImage, RefusedResizeLeavesTheImageAsItWas) {
  using Resize = std::function<bool(CImage&)>;
  const Resize cases[] = {
      [](CImage& i) { return i.SetHeight(-1); },
      [](CImage& i) { return i.SetHeight(INT_MAX); },  // 30 x INT_MAX is beyond 4 GiB
      [](CImage& i) { return i.SetBytesPerLine(-1); },
      [](CImage& i) { return i.SetBytesPerLine(INT_MAX); },
  };
  int n = 0;
  for (const Resize& resize : cases) {
    CImage image;
    ASSERT_TRUE(image.DefineGeometry(4, 10, 6, 8, 3, 1));
    FillCounting(image);
    const tagKDVIMAGEINFO2 before = image.GetInfo();
    // The record and pixels are unchanged; byte 59, the last of 60, still holds 60.
    EXPECT_FALSE(resize(image)) << "case " << n;
    EXPECT_TRUE(image.GetInfo() == before) << "case " << n;
    EXPECT_EQ(image.GetData()[59], 60) << "case " << n;
    ++n;
  }
  CImage unknownLayout;
  ASSERT_TRUE(unknownLayout.DefineGeometry(4, 10, 6, 8, 1, 2));
  // Layout 2 has no stride, so SetHeight fails and the height stays 6.
  EXPECT_FALSE(unknownLayout.SetHeight(3));  // no stride to size it by
  EXPECT_EQ(unknownLayout.GetHeight(), 6);
}

TEST(CMessageImage, CreatedWithItsGeometryOrNotAtAll) {
  // Width 5104, 10208 bytes per line and height 3 give a data size of 10208 × 3 = 30624.
  auto strip = CMessageImage::Create(5104, 10208, 3, 16, 1, 1);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetType(), 7);
  EXPECT_EQ(strip->GetDataSize(), 30624u);
  // Create returns null when the geometry is refused, instead of handing back an empty image.
  EXPECT_EQ(CMessageImage::Create(4, 65536, 65536, 8, 1, 1), nullptr);

  // The constructor cannot fail, so a refused geometry leaves an empty image instead.
  const CMessageImage refused(4, -1, 4, 8, 1, 1);
  EXPECT_TRUE(IsEmptyImage(refused));
}
