/*
 * Checks the BMP and TIFF writers and the text dump byte by byte against the files they leave in a
 * per-process temporary folder, which SetUp creates and TearDown removes with its contents.
 * Little-endian readers and a small TIFF directory lookup pull header fields out of the written
 * bytes. Each test compares those fields with values worked out from width, depth, stride and
 * resolution. The refusal tests expect -1 and no file left behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "scan/BmpWriter.h"
#include "scan/TextDump.h"
#include "scan/TiffWriter.h"

namespace {

class ImageWriters : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("writers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
  }
  static uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
  // The value (or offset) of the directory entry with that tag, and its count.
  static std::pair<uint32_t, uint32_t> Entry(const std::vector<uint8_t>& b, uint16_t tag) {
    // The first directory's offset is at byte 4 and its entry count at that offset. Each 12-byte
    // entry holds tag, type, count and value, and a single SHORT (type 3) sits in the first two
    // value bytes; otherwise all four are read. An absent tag gives {0, 0}.
    const uint32_t directory = Le32(b, 4);
    for (uint32_t i = 0; i < Le16(b, directory); ++i) {
      const size_t at = directory + 2 + 12 * i;
      if (Le16(b, at) != tag) continue;
      const uint32_t count = Le32(b, at + 4);
      const uint32_t value = Le16(b, at + 2) == 3 && count == 1 ? Le16(b, at + 8) : Le32(b, at + 8);
      return {value, count};
    }
    return {0, 0};
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(ImageWriters, OneBitBmpOfWidthNineHasInvertedPaddedRows) {
  // Two rows, top row first in the source with a stride of 3.
  const uint8_t pixels[] = {0x0F, 0x80, 0x77, 0xF0, 0x01, 0x66};
  // Nine 1-bit pixels need two bytes per row, padded to four: 62 header and palette bytes plus 2
  // rows x 4 = 70.
  ASSERT_EQ(WriteBmpFile(Path("one.bmp"), pixels, 9, 2, 300, 1, 3), 0);
  const std::vector<uint8_t> b = Bytes(Path("one.bmp"));
  ASSERT_EQ(b.size(), 62u + 2 * 4);
  EXPECT_EQ(Le32(b, 10), 62u);
  EXPECT_EQ(Le32(b, 46), 2u);
  // Palette: black, then white.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 62), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
  // Bottom row first: two inverted bytes and two zero bytes, the third source byte unused.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62, b.end()), (std::vector<uint8_t>{0x0F, 0xFE, 0, 0, 0xF0, 0x7F, 0, 0}));
}

TEST_F(ImageWriters, BmpHeadersAndRows) {
  struct Case {
    int bits;
    int width;
    uint32_t offset;
    uint32_t colours;
    size_t row;
  };
  for (const Case& c : {Case{8, 5, 1078, 256, 8}, Case{24, 5, 54, 0, 16}}) {
    // Rows: 8 bits x 5 pixels is 5 bytes padded to 8, and 24 bits x 5 is 15 padded to 16. The
    // 8-bit header is 54 + 256 palette entries x 4 = 1078 bytes.
    const size_t sourceRow = static_cast<size_t>(c.width * c.bits / 8);
    std::vector<uint8_t> pixels(3 * sourceRow);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(WriteBmpFile(Path("rows.bmp"), pixels, c.width, 3, 300, c.bits, sourceRow), 0);
    const std::vector<uint8_t> b = Bytes(Path("rows.bmp"));
    ASSERT_EQ(b.size(), c.offset + 3 * c.row) << c.bits;
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), c.offset);
    EXPECT_EQ(Le32(b, 18), uint32_t(c.width));
    EXPECT_EQ(Le32(b, 22), 3u);
    EXPECT_EQ(Le16(b, 28), c.bits);
    EXPECT_EQ(Le32(b, 38), 11811u);  // 300 dpi
    EXPECT_EQ(Le32(b, 42), 11811u);
    EXPECT_EQ(Le32(b, 46), c.colours);
    // The bottom source row comes first, padded with zeros.
    for (size_t i = 0; i < sourceRow; ++i) EXPECT_EQ(b[c.offset + i], pixels[2 * sourceRow + i]);
    for (size_t i = sourceRow; i < c.row; ++i) EXPECT_EQ(b[c.offset + i], 0);
    // Source row 0 ends up as the last row in the file, at two padded rows past the pixel offset.
    EXPECT_EQ(b[c.offset + 2 * c.row], pixels[0]);
  }
  const std::vector<uint8_t> gray(8, 9);
  ASSERT_EQ(WriteBmpFile(Path("gray.bmp"), gray, 4, 2, 300, 8, 4), 0);
  const std::vector<uint8_t> b = Bytes(Path("gray.bmp"));
  // The 8-bit palette is a gray ramp: entry 200 holds blue, green and red all at 200, then a zero
  // byte.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + 4 * 200, b.begin() + 54 + 4 * 201), (std::vector<uint8_t>{200, 200, 200, 0}));
}

TEST_F(ImageWriters, BmpRefusesWhatCannotBeWritten) {
  const std::vector<uint8_t> pixels(100);
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 0, 2, 300, 8, 10), -1);      // no width
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 10, -1, 300, 8, 10), -1);    // negative height
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 10, 2, 300, 24, 10), -1);    // stride shorter than a row
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 10, 11, 300, 8, 10), -1);    // rows beyond the pixels
  // Three rows at a stride of SIZE_MAX / 2 overflow the size sum, and the next call overflows a
  // 24-bit row of 0x7FFFFFFF pixels; neither may wrap into a small size.
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 10, 3, 300, 8, SIZE_MAX / 2), -1);
  EXPECT_EQ(WriteBmpFile(Path("a.bmp"), pixels, 0x7FFFFFFF, 1, 300, 24, SIZE_MAX), -1);
  EXPECT_FALSE(std::filesystem::exists(Path("a.bmp")));
  EXPECT_EQ(WriteBmpFile(Path("no-such-dir/a.bmp"), pixels, 10, 2, 300, 8, 10), -1);
  // Other depths leave an empty file.
  EXPECT_EQ(WriteBmpFile(Path("empty.bmp"), pixels, 10, 2, 300, 4, 10), 0);
  EXPECT_EQ(std::filesystem::file_size(Path("empty.bmp")), 0u);
}

TEST_F(ImageWriters, TiffHeaderFollowsTheDepthOfEachFile) {
  const std::vector<uint16_t> samples = {0x0FFF, 0x0800, 0x0010, 0x1234, 0xABCD, 0x0001};
  // Arguments are samples, width, height, stride in samples, dpi and bits. a and c are written
  // around b, so c equalling a and b's zero bytes show that no header field carries from one file
  // into the next.
  ASSERT_EQ(WriteTiffFile(Path("a.tif"), samples, 2, 1, 6, 600, 48), 0);
  ASSERT_EQ(WriteTiffFile(Path("b.tif"), samples, 3, 2, 3, 300, 8), 0);
  ASSERT_EQ(WriteTiffFile(Path("c.tif"), samples, 2, 1, 6, 600, 48), 0);
  const std::vector<uint8_t> a = Bytes(Path("a.tif"));
  const std::vector<uint8_t> b = Bytes(Path("b.tif"));
  EXPECT_EQ(Bytes(Path("c.tif")), a);
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 8), (std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0}));
  EXPECT_EQ(Le16(a, 8), 12);
  // Three 16-bit values do not fit in the entry, so tag 258 points at offset 224. 262 = 2 is RGB,
  // 277 = 3 samples, and 279 = 2 pixels x 3 samples x 2 bytes = 12.
  EXPECT_EQ(Entry(a, 258), std::make_pair(224u, 3u));
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 224, a.begin() + 230), (std::vector<uint8_t>{16, 0, 16, 0, 16, 0}));
  EXPECT_EQ(Entry(a, 262).first, 2u);
  EXPECT_EQ(Entry(a, 277).first, 3u);
  EXPECT_EQ(Entry(a, 279).first, 12u);
  // After the colour file, the gray one has one inline bits value and no colour leftovers.
  EXPECT_EQ(Entry(b, 258), std::make_pair(8u, 1u));
  EXPECT_EQ(Entry(b, 262).first, 1u);
  EXPECT_EQ(Entry(b, 277).first, 1u);
  // Gray file: width 3, height 2, strip at 256 holding 6 bytes, resolution unit 2 (inch), and
  // XResolution as the rational 300/1 at offset 160, with YResolution's numerator at 168.
  EXPECT_EQ(Entry(b, 256).first, 3u);
  EXPECT_EQ(Entry(b, 257).first, 2u);
  EXPECT_EQ(Entry(b, 273).first, 256u);
  EXPECT_EQ(Entry(b, 279).first, 6u);
  EXPECT_EQ(Entry(b, 296).first, 2u);
  EXPECT_EQ(Entry(b, 282).first, 160u);
  EXPECT_EQ(Le32(b, 160), 300u);
  EXPECT_EQ(Le32(b, 164), 1u);
  EXPECT_EQ(Le32(b, 168), 300u);
  // The bytes that held a's three bits values stay zero in b. In the pixel bytes, 0x1234 >> 4 =
  // 0x123 keeps only its low byte 0x23, and 0xABCD gives 0xBC.
  EXPECT_TRUE(std::all_of(b.begin() + 224, b.begin() + 256, [](uint8_t v) { return v == 0; }));
  // 8 bits: the 12-bit values shifted right by 4, rows stepping by the stride.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 256, b.end()), (std::vector<uint8_t>{0xFF, 0x80, 0x01, 0x23, 0xBC, 0x00}));
  // 48 bits: the samples as they are, little-endian.
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 256, a.begin() + 260), (std::vector<uint8_t>{0xFF, 0x0F, 0x00, 0x08}));
  // The file is a 256-byte header plus 6 samples x 2 bytes.
  EXPECT_EQ(a.size(), 256u + 12);
}

TEST_F(ImageWriters, TiffRefusesWhatCannotBeWritten) {
  const std::vector<uint16_t> samples(100);
  EXPECT_EQ(WriteTiffFile(Path("x.tif"), samples, 10, 2, 10, 300, 12), -1);  // no such depth
  EXPECT_EQ(WriteTiffFile(Path("x.tif"), samples, 10, 2, 29, 300, 24), -1);  // stride shorter than a row
  EXPECT_EQ(WriteTiffFile(Path("x.tif"), samples, 10, 11, 10, 300, 16), -1); // rows beyond the samples
  // 0x40000000 pixels x 3 samples with a SIZE_MAX stride overflow the size sums.
  EXPECT_EQ(WriteTiffFile(Path("x.tif"), samples, 0x40000000, 1, SIZE_MAX, 300, 48), -1);
  EXPECT_FALSE(std::filesystem::exists(Path("x.tif")));
  EXPECT_EQ(WriteTiffFile(Path("none/x.tif"), samples, 10, 2, 10, 300, 16), -1);
}

TEST_F(ImageWriters, TextDumpRoundTrip) {
  const uint32_t values[] = {0, 4095, 12};
  // One decimal value per line, each ended by a newline. Reading it back gives longs, and a
  // missing file gives false.
  ASSERT_TRUE(WriteTextDump(values, Path("white.txt")));
  const std::vector<uint8_t> text = Bytes(Path("white.txt"));
  EXPECT_EQ(std::string(text.begin(), text.end()), "0\n4095\n12\n");
  std::vector<long> back;
  ASSERT_TRUE(ReadTextDump(Path("white.txt"), back));
  EXPECT_EQ(back, (std::vector<long>{0, 4095, 12}));
  EXPECT_FALSE(ReadTextDump(Path("missing.txt"), back));
}
