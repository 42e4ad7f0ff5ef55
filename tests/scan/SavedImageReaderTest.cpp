// The preview reads back what the image writers wrote, whatever the depth.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "scan/BmpWriter.h"
#include "scan/SavedImageReader.h"
#include "scan/TiffWriter.h"

namespace {

// A file in gtest's temporary folder, removed at the end of the test.
class ScratchFile {
public:
  // The current test's name prefixes the file name, so tests that use the same name do not collide
  // in the shared folder.
  explicit ScratchFile(const std::string& name)
      : path_(std::filesystem::path(testing::TempDir()) /
              (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name)) {}
  ~ScratchFile() {
    // Removal errors are ignored, so a test that never created the file still ends quietly; the
    // error_code overload does not throw.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

private:
  std::filesystem::path path_;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb At(const PreviewImage& image, int x, int y) {
  // Index of the first of three RGB bytes for pixel (x, y) in the row-major preview buffer,
  // computed in size_t so the product cannot overflow int.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

// A 5 x 3 picture whose value tells where a pixel is: 16 x row + column (times 16 for the
// 12-bit samples of the TIFF writer).
constexpr int kWidth = 5;
constexpr int kHeight = 3;
// For this size the values stay at or below 2 x 16 + 4 = 36, so adding 64 or 128 for the second
// and third sample never collides and never exceeds 255.
int Value(int x, int y) { return y * 16 + x; }

}  // namespace

TEST(SavedImageReader, ReadsEveryDepthTheWritersWrite) {
  struct Case {
    const char* name;
    bool tiff;
    int bits;
    bool colour;
  };
  // Six cases: 8- and 24-bit bitmaps, and 8-, 16-, 24- and 48-bit TIFFs; the colour cases carry
  // three samples per pixel.
  const Case cases[] = {{"gray.bmp", false, 8, false}, {"colour.bmp", false, 24, true},
                        {"gray8.tif", true, 8, false},  {"gray16.tif", true, 16, false},
                        {"rgb24.tif", true, 24, true},  {"rgb48.tif", true, 48, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFile file(c.name);
    const int samples = c.colour ? 3 : 1;
    if (c.tiff) {
      std::vector<uint16_t> pixels(kWidth * kHeight * samples);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          for (int s = 0; s < samples; ++s) {
            // 8/24 bits take 12-bit samples (shifted by 4); 16/48 bits keep the word.
            const int value = Value(x, y) + s * 64;
            // Traced for value 36: the 8- and 24-bit TIFFs get 36 << 4 = 576 and must read back as
            // 36, while the 16- and 48-bit ones get 36 << 8 = 9216, whose high byte is 36.
            pixels[(y * kWidth + x) * samples + s] =
                static_cast<uint16_t>(c.bits == 8 || c.bits == 24 ? value << 4 : value << 8);
          }
      ASSERT_EQ(WriteTiffFile(file.Path(), pixels, kWidth, kHeight, kWidth * samples, 300, c.bits), 0);
    } else {
      // BmpRowBytes gives the padded row size, which the writer is then given as the stride.
      const size_t stride = BmpRowBytes(kWidth, c.bits);
      std::vector<uint8_t> pixels(stride * kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          for (int s = 0; s < samples; ++s)  // bitmaps keep blue, green, red
            pixels[y * stride + x * samples + s] = static_cast<uint8_t>(Value(x, y) + (samples - 1 - s) * 64);
      ASSERT_EQ(WriteBmpFile(file.Path(), pixels, kWidth, kHeight, 300, c.bits, stride), 0);
    }
    std::string error;
    // A limit of 100 exceeds both sides of the 5 x 3 image, so nothing is sampled down and the
    // preview size equals the file size.
    const std::optional<PreviewImage> image = ReadSavedImage(file.Path(), 100, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, kWidth);
    EXPECT_EQ(image->height, kHeight);
    EXPECT_EQ(image->fileWidth, kWidth);
    EXPECT_EQ(image->bitsPerPixel, c.bits);
    EXPECT_EQ(image->resolution, 300);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int v = Value(x, y);
        const Rgb expected = c.colour ? Rgb{v, v + 64, v + 128} : Rgb{v, v, v};
        EXPECT_EQ(At(*image, x, y), expected) << "at " << x << "," << y;
      }
  }
}

TEST(SavedImageReader, OneBitBitmapShowsSetSourceBitsBlack) {
  ScratchFile file("bits.bmp");
  // Width 9: two data bytes per row; the writer inverts them, the reader's palette undoes it.
  const std::vector<uint8_t> pixels = {0b1000'0000, 0b1000'0000, 0b0000'0000, 0b0000'0000};
  ASSERT_EQ(WriteBmpFile(file.Path(), pixels, 9, 2, 200, 1, 2), 0);
  std::string error;
  const auto image = ReadSavedImage(file.Path(), 100, error);
  ASSERT_TRUE(image) << error;
  // Set source bits come back black and clear ones white.
  EXPECT_EQ(At(*image, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*image, 8, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(*image, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(*image, 0, 1), (Rgb{255, 255, 255}));
}

// A 1000 x 250 image with a limit of 300 is stepped every fourth pixel: 1000 / 4 = 250 columns,
// and 250 / 4 rounded up gives 63 rows.
TEST(SavedImageReader, LargeImagesAreSampledDownToTheLimit) {
  ScratchFile file("large.bmp");
  const int width = 1000;
  const int height = 250;
  std::vector<uint8_t> pixels(BmpRowBytes(width, 8) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * BmpRowBytes(width, 8) + x] = static_cast<uint8_t>(x / 4);
  ASSERT_EQ(WriteBmpFile(file.Path(), pixels, width, height, 100, 8, BmpRowBytes(width, 8)), 0);
  std::string error;
  const auto image = ReadSavedImage(file.Path(), 300, error);
  ASSERT_TRUE(image) << error;
  // Every fourth pixel: 250 x 63, the file's size still known.
  EXPECT_EQ(image->width, 250);
  EXPECT_EQ(image->height, 63);
  EXPECT_EQ(image->fileWidth, width);
  EXPECT_EQ(image->fileHeight, height);
  EXPECT_EQ(At(*image, 249, 62), (Rgb{249, 249, 249}));
}

// Three failures, each with its own error text: a TIFF cut to its 256-byte start plus ten 128-byte
// rows of 64 16-bit samples, a file that is neither format, and a path that does not exist.
TEST(SavedImageReader, RefusesWhatItCannotShow) {
  ScratchFile file("broken");
  std::vector<uint16_t> samples(64 * 64, 0x8000);
  ASSERT_EQ(WriteTiffFile(file.Path(), samples, 64, 64, 64, 300, 16), 0);
  std::filesystem::resize_file(file.Path(), 256 + 64 * 2 * 10);  // ten rows left of 64
  std::string error;
  EXPECT_FALSE(ReadSavedImage(file.Path(), 1000, error));
  EXPECT_EQ(error, "the TIFF is cut short");

  std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << "P5 1 1 255\n";
  EXPECT_FALSE(ReadSavedImage(file.Path(), 1000, error));
  EXPECT_EQ(error, "not a bitmap or little-endian TIFF");

  // Only the start of the open error is fixed, so the test looks for a substring.
  EXPECT_FALSE(ReadSavedImage(file.Path() + ".missing", 1000, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}
