// Files of the BMP and TIFF writers as other programs read them: libtiff's tiffinfo and
// tiffdump, ImageMagick's identify and Python's Pillow.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>
#include <vector>

#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/TestFolder.h"
#include "scan/BmpWriter.h"
#include "scan/TiffWriter.h"

namespace scane2e {
namespace {

using namespace testsupport;

// Size, mode, resolution and chosen pixels as Pillow sees them; one line each.
constexpr const char* kPillowScript = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.size[0], im.size[1], im.mode)
dpi = im.info.get('dpi')
print(round(dpi[0]) if dpi else 0, round(dpi[1]) if dpi else 0)
for spec in sys.argv[2:]:
    x, y = (int(v) for v in spec.split(','))
    p = im.getpixel((x, y))
    print(' '.join(str(v) for v in (p if isinstance(p, tuple) else (p,))))
)";

// Each test writes files with the project's writers into a TestFolder and checks them with outside
// readers. SetUp skips the test when tiffinfo, tiffdump or identify is missing; Pillow is reached
// through Python() and is not checked there.
class ImageReaders : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* program : {"tiffinfo", "tiffdump", "identify"})
      if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }

  // A non-zero exit is recorded as a failure, but the output is still returned, so later checks
  // can show what the tool printed.
  RunResult Run(const std::string& program, const std::vector<std::string>& args) {
    RunResult result = RunProgram(program, args);
    EXPECT_EQ(result.exitCode, 0) << program << ": " << result.err;
    return result;
  }

  // Pillow's view: "W H MODE", "XDPI YDPI", then one line per pixel asked for.
  std::vector<std::string> Pillow(const std::string& file, const std::vector<std::string>& pixels) {
    // Arguments are the script, then the file, then one x,y argument for each pixel to print.
    std::vector<std::string> args{"-c", kPillowScript, file};
    args.insert(args.end(), pixels.begin(), pixels.end());
    const RunResult result = Run(Python(), args);
    std::vector<std::string> lines;
    std::stringstream text(result.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::string Identify(const std::string& file) {
    // The format asks for width, height, depth per channel and the channel kind, which the test
    // expects to be srgb or gray.
    return Run("identify", {"-format", "%w %h %z %[channels]", file}).out;
  }

  TestFolder dir_;
};

// The pattern is a regular expression, so callers escape the parentheses they want matched
// literally.
bool Has(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern));
}

}  // namespace

TEST_F(ImageReaders, GrayAndColourTiffsAtEveryDepth) {
  const int width = 37;
  const int height = 5;
  struct Case {
    int bits;
    int resolution;
    const char* photometric;
    int samples;
    int bitsPerSample;
    const char* pillowMode;
  };
  const Case cases[] = {{8, 300, "min-is-black", 1, 8, "L"},
                        {16, 600, "min-is-black", 1, 16, "I;16"},
                        {24, 300, "RGB color", 3, 8, "RGB"},
                        {48, 200, "RGB color", 3, 16, ""}};
  for (const Case& c : cases) {
    // 12-bit values for the 8-bit depths, full 16-bit values for the others.
    std::vector<uint16_t> samples(static_cast<size_t>(width * height * c.samples));
    // The 8-bit depths get 12-bit samples ((i x 37) mod 4096), which value() below expects to be
    // shifted down by 4; the 16-bit depths get full words.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<uint16_t>(c.bitsPerSample == 8 ? (i * 37) % 4096 : (i * 997) % 65536);
    const std::string file = dir_.File(fmt::format("image{}.tif", c.bits));
    // Rows are width x samples long with no padding.
    ASSERT_EQ(WriteTiffFile(file, samples, width, height, static_cast<size_t>(width * c.samples), c.resolution, c.bits), 0);

    const std::string info = Run("tiffinfo", {file}).out;
    EXPECT_TRUE(Has(info, fmt::format("Image Width: {} Image Length: {}", width, height))) << info;
    EXPECT_TRUE(Has(info, fmt::format("Bits/Sample: {}", c.bitsPerSample))) << info;
    EXPECT_TRUE(Has(info, fmt::format("Samples/Pixel: {}", c.samples))) << info;
    EXPECT_TRUE(Has(info, std::string("Photometric Interpretation: ") + c.photometric)) << info;
    EXPECT_TRUE(Has(info, fmt::format("Resolution: {}, {} pixels/inch", c.resolution, c.resolution))) << info;
    const std::string dump = Run("tiffdump", {file}).out;
    // One strip that starts at byte 256; its byte count is width x height x samples x bits / 8,
    // for example 37 x 5 x 3 x 16 / 8 = 1110 at 48 bits.
    EXPECT_TRUE(Has(dump, "StripOffsets \\(273\\) LONG \\(4\\) 1<256>")) << dump;
    EXPECT_TRUE(Has(dump, fmt::format("StripByteCounts \\(279\\) LONG \\(4\\) 1<{}>",
                                      width * height * c.samples * c.bitsPerSample / 8)))
        << dump;

    EXPECT_EQ(Identify(file), fmt::format("{} {} {} {}", width, height, c.bitsPerSample, c.samples == 3 ? "srgb" : "gray"));

    if (*c.pillowMode == '\0') continue;  // Pillow does not open 48-bit colour
    const std::vector<std::string> seen = Pillow(file, {"0,0", "36,4"});
    ASSERT_EQ(seen.size(), 4u) << file;
    EXPECT_EQ(seen[0], fmt::format("{} {} {}", width, height, c.pillowMode));
    EXPECT_EQ(seen[1], fmt::format("{} {}", c.resolution, c.resolution));
    // At 8 bits Pillow should see the 12-bit sample shifted down by 4; 16-bit values are compared
    // as written.
    auto value = [&](size_t index) {
      return c.bitsPerSample == 8 ? samples[index] >> 4 : samples[index];
    };
    // Sample index of pixel (36, 4) is (4 x 37 + 36) x samples, for example 184 x 3 = 552 for RGB.
    const size_t last = static_cast<size_t>((4 * width + 36) * c.samples);
    if (c.samples == 1) {
      EXPECT_EQ(seen[2], fmt::format("{}", value(0)));
      EXPECT_EQ(seen[3], fmt::format("{}", value(last)));
    } else {
      // For colour only the last pixel is compared, one sample at a time.
      EXPECT_EQ(seen[3], fmt::format("{} {} {}", value(last), value(last + 1), value(last + 2)));
    }
  }
}

TEST_F(ImageReaders, BitmapsAtEveryDepth) {
  const int width = 9;
  const int height = 3;
  struct Case {
    int bits;
    const char* pillowMode;
  };
  for (const Case& c : {Case{1, "1"}, Case{8, "L"}, Case{24, "RGB"}}) {
    // A 1-bit row of 9 pixels takes 2 bytes; 8 and 24 bits give 9 and 27 bytes, used unpadded as
    // the stride.
    const size_t stride = c.bits == 1 ? 2 : static_cast<size_t>(width * c.bits / 8);
    std::vector<uint8_t> pixels(stride * height);
    // Bytes follow (i x 29 + 3) modulo 256, so neighbouring bytes differ and a wrong offset shows.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 29 + 3);
    const std::string file = dir_.File(fmt::format("image{}.bmp", c.bits));
    ASSERT_EQ(WriteBmpFile(file, pixels, width, height, 300, c.bits, stride), 0);

    // A version 3 bitmap (40-byte header). ImageMagick reads palettes as colour: depth and
    // kind are for Pillow to tell.
    EXPECT_EQ(Run("identify", {"-format", "%w %h %m", file}).out, fmt::format("{} {} BMP3", width, height));
    const std::vector<std::string> seen = Pillow(file, {"0,0", "8,2"});
    ASSERT_EQ(seen.size(), 4u) << file;
    EXPECT_EQ(seen[0], fmt::format("{} {} {}", width, height, c.pillowMode));
    EXPECT_EQ(seen[1], "300 300");
    if (c.bits == 8) {
      EXPECT_EQ(seen[2], std::to_string(pixels[0]));
      // Pixel (8, 2) of the 8-bit bitmap is byte 2 x stride + 8 = 26.
      EXPECT_EQ(seen[3], std::to_string(pixels[2 * stride + 8]));
    } else if (c.bits == 24) {
      // Blue, green, red in the file.
      const size_t at = 2 * stride + 8 * 3;
      // Pillow prints red first, so the bytes are printed in reverse: at + 2 is red.
      EXPECT_EQ(seen[3], fmt::format("{} {} {}", pixels[at + 2], pixels[at + 1], pixels[at]));
    } else {
      // A set source bit is black; the rows are stored inverted.
      const bool set = (pixels[2 * stride + 1] & 0x80) != 0;
      // Pixel (8, 2) is the top bit of row 2's second byte, byte 2 x stride + 1 = 5.
      EXPECT_EQ(seen[3], set ? "0" : "255");
    }
  }
}

}  // namespace scane2e
