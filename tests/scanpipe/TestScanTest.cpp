// The test scans of the scan setting dialog against the virtual scanner serving known pages.
#include <gtest/gtest.h>

#include <fstream>

#include "RecordingOperator.h"
#include "ScanDeviceFixture.h"
#include "scan/CScanningJob.h"
#include "scan/CTesselSettings.h"
#include "scan/TextDump.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector, which
// ReadBitmap then treats as too short.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian 32-bit read. The top byte is widened to uint32_t before its shift of 24, which
// would otherwise go past the range of the int the byte is promoted to.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// A bitmap as the tests look at it: its size and its pixel rows top row first.
struct Bitmap {
  int width = 0;
  int height = 0;
  // Bits per pixel from the header: 8 for gray and 24 for colour in these tests.
  int bits = 0;
  std::vector<uint8_t> bytes;
  // Byte offset of the pixel data from the start of the file, read from header offset 10.
  size_t offset = 0;
  // Bytes per stored row, padded to a multiple of four.
  size_t row = 0;
  uint8_t At(int x, int y, int sample = 0) const {
    // BMP stores rows bottom-up, so picture row y is stored row height - 1 - y. The sample
    // argument picks the byte within a pixel, which for 24-bit data runs blue, green, red.
    const size_t bottomUp = static_cast<size_t>(height - 1 - y);
    return bytes[offset + bottomUp * row + static_cast<size_t>(x) * (bits / 8) + static_cast<size_t>(sample)];
  }
};

Bitmap ReadBitmap(const std::filesystem::path& path) {
  Bitmap b;
  b.bytes = FileBytes(path);
  // Fewer than 54 bytes cannot hold the 14-byte file header and the 40-byte info header, so the
  // bitmap stays 0 by 0 and the width checks fail.
  if (b.bytes.size() < 54) return b;
  b.width = static_cast<int>(Le32(b.bytes, 18));
  b.height = static_cast<int>(Le32(b.bytes, 22));
  b.bits = b.bytes[28];
  b.offset = Le32(b.bytes, 10);
  // Rounds each row up to four bytes. 2552 pixels at 8 or 24 bits are already aligned, while 5
  // pixels at 24 bits, 15 bytes, would become 16.
  b.row = (static_cast<size_t>(b.width) * (b.bits / 8) + 3) / 4 * 4;
  return b;
}

class TestScan : public ScanDeviceFixture {
protected:
  ScanningJobOptions Options(int side, int colour, int resolution, int option) {
    ScanningJobOptions o;
    // The scan and the reference folder are both the test folder, so the reference files that
    // later tests write there are the ones the job reads.
    o.path = (folder_.Path() / "scan.bmp").string();
    o.side = side;
    o.colour = colour;
    o.resolution = resolution;
    o.shadingOption = option;
    o.referenceFolder = folder_.Path();
    return o;
  }
};

}  // namespace

TEST(TesselSettings, ListsMapToResolutionsAndSides) {
  // What OK and Test Scan apply: the value shown; the fifth entry keeps the resolution.
  EXPECT_EQ(CTesselSettings::AppliedResolution(1, 300, CTesselSettings::kSheetFeedSensor), 200);
  // Sheet-feed indexes 1 and 3 map to 200 and 600 dpi, and index 4 returns the current resolution
  // it was given, 300 here. The flatbed list maps 1 and 2 to 600 and 300.
  EXPECT_EQ(CTesselSettings::AppliedResolution(3, 300, CTesselSettings::kSheetFeedSensor), 600);
  EXPECT_EQ(CTesselSettings::AppliedResolution(4, 300, CTesselSettings::kSheetFeedSensor), 300);
  EXPECT_EQ(CTesselSettings::AppliedResolution(1, 300, CTesselSettings::kFlatbedSensor), 600);
  EXPECT_EQ(CTesselSettings::AppliedResolution(2, 300, CTesselSettings::kFlatbedSensor), 300);

  struct Case {
    int side;
    int resolution;
    const char* message;
  };
  const Case cases[] = {{-1, 2, "select side"}, {2, 2, "invalid side"}, {1, -1, "select resolution"},
                        {0, 4, "invalid resolution"}, {0, 3, ""}};
  // Side is checked before resolution, as the first case shows with a missing side and a valid
  // resolution. A choice is returned only when the message stays empty, here side 0 at 600 dpi for
  // resolution index 3.
  for (const Case& c : cases) {
    CTesselSettings settings;
    settings.sideIndex = c.side;
    settings.resolutionIndex = c.resolution;
    std::string message;
    const auto choice = settings.TestScan2Values(message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(choice.has_value(), *c.message == '\0');
    if (choice) {
      EXPECT_EQ(choice->side, 0);
      EXPECT_EQ(choice->resolution, 600);
    }
  }
}

TEST_F(TestScan, GrayAndColourBitmapsShowThePage) {
  Open(0);
  LoadPaper(5);
  struct Case {
    int side;
    int colour;
  };
  // Case {1, 1} is simplex gray and {0, 0} duplex colour. Side 0 puts the two sides next to each
  // other in one bitmap, so the width doubles to 5104 and the depth goes from 8 to 24 bits.
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    CScanningJob job(*scanner_, Options(c.side, c.colour, 300, ScanningJobOptions::kNoOption));
    // Twelve lines keep the scan short and fix the bitmap height checked below; the last progress
    // report must equal it.
    source_->SetLineLimit(12);
    std::vector<int64_t> progress;
    job.SetLineProgress([&](int64_t lines, int64_t) { progress.push_back(lines); });
    ASSERT_EQ(job.Run(), 0) << job.ErrorText();
    const Bitmap bmp = ReadBitmap(folder_.Path() / "scan.bmp");
    const int sides = c.side == 0 ? 2 : 1;
    ASSERT_EQ(bmp.width, 2552 * sides);
    ASSERT_EQ(bmp.height, 12);
    ASSERT_EQ(bmp.bits, c.colour == 0 ? 24 : 8);
    EXPECT_EQ(job.ImageWidth(), bmp.width);
    EXPECT_EQ(progress.back(), 12);
    // Offset 38 of the info header is the horizontal resolution in pixels per metre: 300 dpi /
    // 0.0254 m is about 11811.
    EXPECT_EQ(Le32(bmp.bytes, 38), 11811u);
    int wrong = 0;
    for (int y = 0; y < 12; ++y)
      for (int side = 0; side < sides; ++side)
        for (int x = 0; x < 2552; ++x)
          for (int plane = 0; plane < (c.colour == 0 ? 3 : 1); ++plane) {
            const int sample = c.colour == 0 ? 2 - plane : 0;  // blue, green, red
            // wrong counts every mismatched sample, but only the first three add a failure
            // message, so a shifted image does not flood the output.
            if (bmp.At(side * 2552 + x, y, sample) != TestPicture(side, plane, x, y) && wrong++ < 3)
              ADD_FAILURE() << "side " << side << " x " << x << " y " << y << " plane " << plane;
          }
    EXPECT_EQ(wrong, 0);
  }
  // Colour 0 reads as colour and side 1 as simplex, matching the widths and depths checked above.
  EXPECT_EQ(CScanningJob(*scanner_, Options(0, 0, 300, 0)).ColourText(), "Color");
  EXPECT_EQ(CScanningJob(*scanner_, Options(1, 1, 300, 0)).SideText(), "Simplex");
}

TEST_F(TestScan, ShadingDataOnlyWritesTheSixReferenceFilesAndNoImage) {
  RecordingOperator op;
  Open(3);
  // Only-shading mode writes the reference dumps instead of a bitmap. Each dump holds 2 x 2552
  // values, the pixels the version 3, 300 dpi mask keeps on both sides.
  CScanningJob job(*scanner_, Options(1, 1, 300, ScanningJobOptions::kOnlyShadingData));
  ASSERT_EQ(job.Run(), 0) << job.ErrorText();
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "scan.bmp"));
  const char* names[] = {"temaeshiro.txt", "temaekuro.txt", "okushiro,txt", "okukuro.txt", "afterokushiro.txt"};
  for (const char* name : names) {
    std::vector<long> values;
    ASSERT_TRUE(ReadTextDump((folder_.Path() / name).string(), values)) << name;
    EXPECT_EQ(values.size(), 2u * 2552) << name;  // both sides, dummy pixels removed
  }
  std::vector<long> white;
  ASSERT_TRUE(ReadTextDump((folder_.Path() / "temaeshiro.txt").string(), white));
  // The 40 is the same count that the version 3, 300 dpi mask drops at the start of each segment.
  EXPECT_EQ(white[0], FakeImageSource::DefaultLevel(0, 0, 40));
  std::vector<long> factors;
  ReadTextDump((folder_.Path() / "afterokushiro.txt").string(), factors);
  EXPECT_EQ(factors[0], 4096);  // the same white with and without the sheet
  EXPECT_EQ(job.FilesWritten().size(), 5u);
  // The operator is asked first to set the sheet and then to remove it, in that order.
  EXPECT_EQ(op.Boxes(), (std::vector<std::string>{"set front shade sheet | set front shade sheet",
                                                  "remove shading Sheet | remove shading sheet"}));
}

TEST_F(TestScan, SimplexGrayIsCorrectedByTheReferenceFilesOnlyWhenBothExist) {
  Open(0);
  LoadPaper(5);
  // Four lines are enough, and row 1 is the one compared.
  source_->SetLineLimit(4);
  // Reference files of a flat white of 3016 and a black of 16 on every column: the factor
  // 3000 / 3000 leaves a pixel p as p - 1.
  std::vector<uint32_t> white(2 * 2552, 3016);
  std::vector<uint32_t> black(2 * 2552, 16);
  ASSERT_TRUE(WriteTextDump(white, (folder_.Path() / "white.txt").string()));
  ASSERT_TRUE(WriteTextDump(black, (folder_.Path() / "black.txt").string()));
  CScanningJob corrected(*scanner_, Options(1, 1, 300, ScanningJobOptions::kNoOption));
  ASSERT_EQ(corrected.Run(), 0) << corrected.ErrorText();
  Bitmap bmp = ReadBitmap(folder_.Path() / "scan.bmp");
  for (int x : {0, 5, 1000})
    EXPECT_EQ(bmp.At(x, 1), std::max(TestPicture(0, 0, x, 1) - 1, 0)) << x;

  // With only the white file left, the job scans without correction and the test picture comes
  // through unchanged.
  std::filesystem::remove(folder_.Path() / "black.txt");
  CScanningJob plain(*scanner_, Options(1, 1, 300, ScanningJobOptions::kNoOption));
  ASSERT_EQ(plain.Run(), 0) << plain.ErrorText();
  bmp = ReadBitmap(folder_.Path() / "scan.bmp");
  for (int x : {0, 5, 1000}) EXPECT_EQ(bmp.At(x, 1), TestPicture(0, 0, x, 1)) << x;
}

TEST_F(TestScan, ScanWithShadingTakesReferencesThenScans) {
  RecordingOperator op;
  Open(0);
  LoadPaper(5);
  source_->SetLineLimit(3);
  // Duplex gray with shading: the job takes the white and black references into the reference
  // folder itself, then scans the full two-side width.
  CScanningJob job(*scanner_, Options(0, 1, 300, ScanningJobOptions::kScanWithShading));
  std::vector<std::string> status;
  job.SetStatusSink([&](const std::string& text) { status.push_back(text); });
  ASSERT_EQ(job.Run(), 0) << job.ErrorText();
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "white.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "black.txt"));
  EXPECT_EQ(ReadBitmap(folder_.Path() / "scan.bmp").width, 2 * 2552);
  // Unlike the shading-only run, no box asks for the sheet to be set; only its removal is
  // requested.
  EXPECT_EQ(op.Boxes(), (std::vector<std::string>{"remove shading sheet | remove shading sheet"}));
  EXPECT_FALSE(status.empty());
}

TEST_F(TestScan, ErrorsEndTheWorkerWithTheirText) {
  Open(0);
  // No paper: the scan fails and says why.
  CScanningJob job(*scanner_, Options(1, 1, 300, ScanningJobOptions::kNoOption));
  std::vector<std::string> status;
  job.SetStatusSink([&](const std::string& text) { status.push_back(text); });
  // Without paper Run returns nonzero, the error text is also the last status sent, and no bitmap
  // is left behind.
  EXPECT_NE(job.Run(), 0);
  EXPECT_FALSE(job.ErrorText().empty());
  EXPECT_EQ(status.back(), job.ErrorText());
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "scan.bmp"));
  // The references need 300 or 600 dpi.
  CScanningJob lowResolution(*scanner_, Options(1, 1, 200, ScanningJobOptions::kScanWithShading));
  EXPECT_NE(lowResolution.Run(), 0);
  // The text is the generic one, not a message about the resolution.
  EXPECT_EQ(lowResolution.ErrorText(), "Software error");
}

TEST_F(TestScan, TiffTestScanRefusesDuplexAndAsksForTheFile) {
  RecordingOperator op;
  Open(0);
  LoadPaper(5);
  CTesselSettings settings;
  settings.InitFrom(*scanner_);
  // Side index 0 is refused with a single box before any file dialog is opened.
  settings.sideIndex = 0;
  settings.resolutionIndex = 2;
  EXPECT_FALSE(RunTestScanTiff(*scanner_, settings));
  EXPECT_EQ(op.Boxes(), (std::vector<std::string>{"Duplex is not support"}));
  EXPECT_TRUE(op.FileRequests().empty());

  // Cancelled file dialog: nothing happens.
  settings.sideIndex = 1;
  // With no chosen file, the recording operator cancels the dialog. The request still records the
  // tif extension and the filter string.
  EXPECT_FALSE(RunTestScanTiff(*scanner_, settings));
  ASSERT_EQ(op.FileRequests().size(), 1u);
  EXPECT_EQ(op.FileRequests()[0].defaultExtension, "tif");
  EXPECT_EQ(op.FileRequests()[0].filter, "Tiff File(*.TIF)|*.tif|All Files(*.*)|*.*||");

  // A chosen file is remembered for the next time.
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The working directory is switched to the test folder for the scan and restored before any
  // ASSERT can return, so a failure does not leave the process in that folder.
  std::filesystem::current_path(folder_.Path());
  op.SetChosenFile((folder_.Path() / "test.tif").string());
  source_->SetLineLimit(3);
  const auto written = RunTestScanTiff(*scanner_, settings);
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(written);
  EXPECT_TRUE(std::filesystem::exists(*written));
  op.SetChosenFile(std::nullopt);
  // A further run with the dialog cancelled shows that the previous file is offered as the initial
  // one.
  RunTestScanTiff(*scanner_, settings);
  EXPECT_EQ(op.FileRequests().back().initialFile, (folder_.Path() / "test.tif").string());
}
