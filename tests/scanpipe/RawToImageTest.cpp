/*
 * Checks that raw device lines, built by the test encoder from TestPicture, turn back into that
 * picture after conversion. The checks cover every layout, resolution, side count, colour and
 * depth, narrow windows, random and malformed geometries, buffers cut in the middle of a line, and
 * adjustment reads. SettingFor turns a RawGeometry into the record the converter reads, and
 * EncodePage builds the raw bytes from the same geometry. ExpectPicture finds each side's kept run
 * with SideStart and KeptWidth and compares every sample with PictureSample of the picture level.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "RawPageEncoder.h"
#include "device/CByteArray.h"
#include "scan/CRawToImage.h"
#include "scan/RawLineBytes.h"
#include "scan/SegmentLayout.h"

namespace {

// The record mirrors the geometry field by field, with the y resolution equal to the x resolution.
// The tests below expect Convert to use up every encoded byte, so the bytesPerLine from
// RawBytesPerLine has to agree with the lines EncodeLine writes.
CSetting SettingFor(const RawGeometry& g) {
  CSetting setting;
  tagSETTING& r = setting.Record();
  r.duplex = g.duplex ? 1 : 0;
  r.xResolution = static_cast<uint16_t>(g.xResolution);
  r.yResolution = static_cast<uint16_t>(g.xResolution);
  r.width = g.width;
  r.bitsPerSample = static_cast<uint16_t>(g.bits);
  r.samplesPerPixel = static_cast<uint16_t>(g.planes);
  r.bytesPerLine = static_cast<int32_t>(RawBytesPerLine(g.planes, g.duplex, g.bits, g.width));
  // The device's geometry: its whole line in 1/1200 inch.
  r.maxWidthNumerator = g.layoutType >= 2 ? 10368 : 11232;
  r.maxWidthDenominator = 1200;
  return setting;
}

// Lines are numbered 0..lines-1 in order, so image line y must hold TestPicture at that same y.
CByteArray EncodePage(const RawGeometry& g, int lines) {
  CByteArray raw;
  for (int y = 0; y < lines; ++y) raw.Append(EncodeLine(g, y, TestPicture));
  return raw;
}

// Samples wider than 8 bits take two bytes in host order. memcpy reads them without needing the
// address to be aligned.
uint16_t SampleAt(const CMessageImage& image, size_t byteOffset, int bits) {
  if (bits == 8) return image.GetData()[byteOffset];
  uint16_t v;
  std::memcpy(&v, image.GetData() + byteOffset, 2);
  return v;
}

// Every kept pixel of every side and plane is the picture's, at its place.
void ExpectPicture(const CMessageImage& image, const RawGeometry& g, int lines, const std::string& what) {
  // Each image line holds its planes one after another, each plane GetBytesPerLine bytes long, so
  // a line is planes times that.
  const size_t plane = static_cast<size_t>(image.GetBytesPerLine());
  const size_t line = plane * static_cast<size_t>(g.planes);
  // A 12-bit picture comes out in 16-bit samples, so every depth other than 8 takes two bytes per
  // sample.
  const size_t sampleBytes = g.bits == 8 ? 1 : 2;
  ASSERT_EQ(image.GetHeight(), lines) << what;
  // Every mismatch is counted, but only the first three get their own failure message, so a broken
  // mode does not flood the log.
  int wrong = 0;
  for (int y = 0; y < lines; ++y)
    for (int p = 0; p < g.planes; ++p)
      for (int side = 0; side < (g.duplex ? 2 : 1); ++side)
        for (int x = 0; x < KeptWidth(g); ++x) {
          const size_t at = y * line + p * plane + static_cast<size_t>(SideStart(g, side) + x) * sampleBytes;
          if (SampleAt(image, at, g.bits) != PictureSample(g, TestPicture(side, p, x, y)) && wrong++ < 3)
            ADD_FAILURE() << what << ": line " << y << " plane " << p << " side " << side << " x " << x;
        }
  EXPECT_EQ(wrong, 0) << what;
}

}  // namespace

// At 300 dpi the front's first and last segments mirror each other: 11 then 925, and 925 then 11.
TEST(SegmentLayout, TablesScaleWithTheResolution) {
  const SegmentLayout a = SegmentLayoutAt(0, 300);
  EXPECT_EQ(a.front[0].firstLength, 11);
  EXPECT_EQ(a.front[0].secondLength, 925);
  EXPECT_EQ(a.front[1].firstLength, 702);
  EXPECT_EQ(a.front[1].secondLength, 234);
  EXPECT_EQ(a.front[2].firstLength, 925);
  EXPECT_EQ(a.front[2].secondLength, 11);
  // Every layout keeps 5104 front pixels at 600 dpi and exactly half, 2552, on each side at 300
  // dpi.
  for (int type : {0, 1, 2, 3}) {
    EXPECT_EQ(SegmentLayoutAt(type, 600).FrontKept(), 5104) << type;
    EXPECT_EQ(SegmentLayoutAt(type, 300).FrontKept(), 2552) << type;
    EXPECT_EQ(SegmentLayoutAt(type, 300).BackKept(), 2552) << type;
  }
  // Other resolutions scale every length down, rounding toward zero.
  EXPECT_EQ(SegmentLayoutAt(0, 200).front[0].firstLength, 7);
  EXPECT_EQ(SegmentLayoutAt(0, 200).front[0].secondLength, 616);
  EXPECT_EQ(SegmentLayoutAt(3, 100).front[0].firstLength, 13);
}

// Every scan mode the device offers: each layout, resolution, side, colour and depth comes
// out as the picture it was made from.
TEST(CRawToImage, EveryScanModeGivesThePicture) {
  // 4 layouts × 5 resolutions × 2 side counts × 2 plane counts × 2 depths gives 160 modes, each
  // converted on its own.
  for (int layoutType : {0, 1, 2, 3})
    for (int resolution : {100, 150, 200, 300, 600})
      for (bool duplex : {false, true})
        for (int planes : {1, 3})
          for (int bits : {8, 12}) {
            // The width is the sensor's whole line, which per the encoder's description takes the
            // segment-interleaved raw order, not plain pixel order.
            RawGeometry g{layoutType, resolution, duplex, planes, bits, SensorLineWidth(layoutType, resolution)};
            const CRawToImage converter(SettingFor(g), layoutType);
            CByteArray raw = EncodePage(g, 2);
            std::unique_ptr<CMessageImage> image = converter.Convert(raw);
            const std::string what =
                fmt::format("layout {} {} dpi {} {} {} bits", layoutType, resolution, duplex ? "duplex" : "simplex",
                            planes == 3 ? "colour" : "gray", bits);
            ASSERT_TRUE(image) << what;
            // Convert takes whole lines out of raw, and two whole lines were encoded, so nothing
            // may be left.
            EXPECT_TRUE(raw.IsEmpty()) << what;
            // Duplex sides lie next to each other in one image line, which doubles the width.
            EXPECT_EQ(image->GetWidth(), g.width * (duplex ? 2 : 1)) << what;
            EXPECT_EQ(image->GetBitsPerSample(), bits == 8 ? 8 : 16) << what;
            EXPECT_EQ(static_cast<size_t>(image->GetStride()), converter.ConvertedLineBytes()) << what;
            // The front run is the kept width in every mode, and the back run is empty in simplex.
            EXPECT_EQ(converter.Front().length, static_cast<size_t>(KeptWidth(g))) << what;
            EXPECT_EQ(converter.Back().length, duplex ? static_cast<size_t>(KeptWidth(g)) : 0u) << what;
            ExpectPicture(*image, g, 2, what);
          }
}

// A window narrower than the sensor's line, or off its left edge, comes in pixel order.
TEST(CRawToImage, NarrowWindowsComeInOrder) {
  for (bool duplex : {false, true}) {
    // 5104 is narrower than the 5616-pixel whole line of layout 0 at 600 dpi, so the pixels come
    // in order.
    RawGeometry g{0, 600, duplex, 3, 8, 5104};
    CSetting setting = SettingFor(g);
    const CRawToImage converter(setting, 0);
    // In duplex the back side starts right after the front's full window width, not after its kept
    // run.
    EXPECT_EQ(converter.Back().start, duplex ? 5104u : 0u);
    CByteArray raw = EncodePage(g, 2);
    auto image = converter.Convert(raw);
    ASSERT_TRUE(image);
    ExpectPicture(*image, g, 2, duplex ? "narrow duplex" : "narrow simplex");
  }
  // The window is as wide as the whole line at 300 dpi but starts 16 pixels in, and the back still
  // starts at the window width, 2808.
  RawGeometry g{0, 300, true, 1, 8, 2808};
  CSetting setting = SettingFor(g);
  setting.Record().left = 16;
  EXPECT_EQ(CRawToImage(setting, 0).Back().start, 2808u);
}

// Whatever the record says, nothing is read or written outside the buffers (the sanitizer
// build reports any stray access); the strip holds exactly the whole lines.
TEST(CRawToImage, OddGeometriesStayInsideTheirBuffers) {
  // A fixed seed makes the 400 random geometries the same on every run.
  std::mt19937 random(7);
  for (int run = 0; run < 400; ++run) {
    CSetting setting;
    tagSETTING& r = setting.Record();
    r.duplex = static_cast<int32_t>(random() % 2);
    r.xResolution = static_cast<uint16_t>(std::array{75, 100, 200, 300, 600, 1200}[random() % 6]);
    r.maxWidthNumerator = random() % 2 ? 11232 : 10368;
    r.maxWidthDenominator = 1200;
    // Whole lines often, anything else sometimes.
    r.width = random() % 3 ? setting.GetMaxWidth() : static_cast<int32_t>(random() % 6000);
    // Depths of 1 and 16 bits and a sample count of 0 are included on purpose, as records the
    // encoder never makes.
    r.bitsPerSample = static_cast<uint16_t>(std::array{8, 8, 12, 16, 1}[random() % 5]);
    r.samplesPerPixel = static_cast<uint16_t>(random() % 4);
    // One run in four is marked with kind 254, which counts as an adjustment read (see
    // IsAdjustmentRead below).
    r.scanKind = random() % 4 ? 0 : 254;
    // Half the runs give a consistent bytesPerLine, and the other half give anything from -10 to
    // 39989.
    r.bytesPerLine = random() % 2 ? static_cast<int32_t>(RawBytesPerLine(r.samplesPerPixel, r.duplex, r.bitsPerSample, r.width))
                                  : static_cast<int32_t>(random() % 40000) - 10;
    // Layout type 4 is drawn too, one past the four layouts used elsewhere.
    const CRawToImage converter(setting, static_cast<int>(random() % 5));
    CByteArray raw(random() % 100000);
    for (size_t i = 0; i < raw.GetSize(); ++i) raw[i] = static_cast<uint8_t>(i);
    const size_t before = raw.GetSize();
    std::unique_ptr<CMessageImage> strip = converter.Convert(raw);
    ASSERT_TRUE(strip);
    // A zero line size means no lines. Otherwise, for example, 10000 bytes with 2808-byte lines
    // give 3 lines, and 1576 bytes must stay in raw.
    const size_t lines = converter.RawLineBytes() == 0 ? 0 : before / converter.RawLineBytes();
    EXPECT_EQ(static_cast<size_t>(strip->GetHeight()), lines);
    EXPECT_EQ(raw.GetSize(), before - lines * converter.RawLineBytes());
    // Only a lower bound is checked, because the strip's buffer may be larger than its lines need.
    if (lines > 0) EXPECT_GE(strip->GetDataSize(), lines * converter.ConvertedLineBytes());
  }
}

TEST(CRawToImage, BuffersNotAlignedToLinesJoinWithoutLoss) {
  // Layout 1, 600 dpi, duplex colour at the whole 5616-pixel line.
  RawGeometry g{1, 600, true, 3, 8, 5616};
  const CRawToImage converter(SettingFor(g), 1);
  const int lines = 7;
  const CByteArray page = EncodePage(g, lines);
  // Buffers of awkward sizes: smaller than a line, spanning several, ending mid-line.
  const size_t cuts[] = {1000, 20000, 33696, 1, 70000, 5};
  CByteArray pending;
  std::vector<std::unique_ptr<CMessageImage>> strips;
  size_t at = 0;
  for (size_t i = 0; at < page.GetSize(); ++i) {
    // The cut sizes repeat in a cycle, and the last piece is clamped to what is left of the page.
    const size_t n = std::min(cuts[i % std::size(cuts)], page.GetSize() - at);
    const CByteArray incoming(page.GetData() + at, n);
    at += n;
    // The two-argument Convert puts incoming after pending, converts the whole lines and leaves
    // any partial line in pending for the next call.
    strips.push_back(converter.Convert(pending, incoming));
    ASSERT_TRUE(strips.back());
    EXPECT_LT(pending.GetSize(), converter.RawLineBytes());
  }
  // The page is a whole number of lines, so once every piece is in, no partial line may remain.
  EXPECT_TRUE(pending.IsEmpty());
  CByteArray whole = page;
  // The page converted in one call is the reference the joined strips must match byte for byte.
  auto expected = converter.Convert(whole);
  std::vector<uint8_t> joined;
  int height = 0;
  for (const auto& strip : strips) {
    height += strip->GetHeight();
    joined.insert(joined.end(), strip->GetData(), strip->GetData() + strip->GetDataSize());
  }
  EXPECT_EQ(height, lines);
  EXPECT_EQ(joined, std::vector<uint8_t>(expected->GetData(), expected->GetData() + expected->GetDataSize()));
}

TEST(CRawToImage, AdjustmentReadsPassUnchanged) {
  RawGeometry g{0, 600, true, 1, 12, 5616};
  CSetting setting = SettingFor(g);
  // Kind 255 marks an adjustment read, which Convert passes through without reordering.
  setting.Record().scanKind = 255;
  const CRawToImage converter(setting, 0);
  EXPECT_FALSE(converter.Reorders());
  CByteArray raw;
  for (int y = 0; y < 2; ++y) raw.Append(EncodeLine12(g, [](int s, int, int c) { return uint16_t(c + s); }));
  const CByteArray copy = raw;
  auto strip = converter.Convert(raw);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->GetHeight(), 2);
  // The depth stays at 12 here, while an ordinary 12-bit scan comes out as 16 bits.
  EXPECT_EQ(strip->GetBitsPerSample(), 12);
  EXPECT_EQ(std::vector<uint8_t>(strip->GetData(), strip->GetData() + strip->GetDataSize()), copy.Vector());
  // Kinds 253..255 and 509..511 count as adjustment reads, while 0 and 246..248 do not.
  for (int32_t kind : {253, 254, 255, 509, 510, 511}) EXPECT_TRUE(CRawToImage::IsAdjustmentRead(kind)) << kind;
  for (int32_t kind : {0, 246, 247, 248}) EXPECT_FALSE(CRawToImage::IsAdjustmentRead(kind)) << kind;
}
