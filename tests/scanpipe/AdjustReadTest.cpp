// Adjustment line reads and the image capture against the in-process virtual scanner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

#include "RecordingOperator.h"
#include "ScanDeviceFixture.h"
#include "adjust/CAdjustReader.h"
#include "adjust/GetAdjustImage.h"
#include "app/KdvArchiveStore.h"
#include "device/CCmdError.h"

namespace {

// The raw columns of one side and plane that the masks keep, from the sensor tables.
std::vector<int> KeptColumns(int version, int resolution) {
  const bool at600 = resolution == 600;
  std::vector<int> runs;
  if (version == 2) runs = at600 ? std::vector<int>{0, 48, 1679, 1, 3424, 32} : std::vector<int>{0, 24, 839, 1, 1712, 16};
  else if (version == 3) runs = at600 ? std::vector<int>{0, 80, 5104} : std::vector<int>{0, 40, 2552};
  else runs = at600 ? std::vector<int>{0, 22, 1850, 468, 3254, 22} : std::vector<int>{0, 11, 925, 234, 1627, 11};
  // The runs alternate kept and skipped lengths, starting with a kept run, so odd indexes are
  // dropped. Version 3 at 300 dpi, {0, 40, 2552}, keeps columns 40 to 2591. Version 2 at 300 dpi
  // skips column 863 and keeps 839 + 1712 = 2551.
  std::vector<int> kept;
  int column = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The column advances through every run, kept or not, so each kept value is the raw column
    // index on the side's sensor line.
    for (int k = 0; k < runs[i]; ++k, ++column)
      if (i % 2 == 0) kept.push_back(column);
  }
  return kept;
}

class AdjustRead : public ScanDeviceFixture {
protected:
  // Writes straight into the scanner's record, which each read then takes as the settings of its
  // scan.
  void Prepare(int resolution, int samples, int32_t kind) {
    tagSETTING& r = scanner_->Record();
    r.xResolution = r.yResolution = static_cast<uint16_t>(resolution);
    r.samplesPerPixel = static_cast<uint16_t>(samples);
    r.scanKind = kind;
  }
  // Loads the long under the Scanner section with default 0 before storing; the capture test sets
  // Scan Length and GetRawImage through here.
  void SetScannerValue(const char* name, int32_t value) {
    CKdvArchiveLong archive;
    LoadArchiveLong(archive, "Scanner", name, 0);
    archive = value;
    StoreArchiveLong(archive);
  }
};

}  // namespace

TEST_F(AdjustRead, ProfilesHoldTheKeptColumnsOfEverySideAndPlane) {
  // Each version is opened on a fresh plug and unplugged at the end of its pass, so one layout's
  // tables never carry into the next.
  for (int version : {0, 1, 2, 3}) {
    Open(version);
    for (int resolution : {600, 300})
      for (int samples : {1, 3}) {
        const std::string what = fmt::format("version {} {} dpi {} planes", version, resolution, samples);
        Prepare(resolution, samples, 254);
        CSumBuf profile;
        CAdjustReader(*scanner_).ReadScanProfile(profile);
        const RawGeometry g = source_->LastGeometry();
        EXPECT_EQ(g.bits, 12) << what;
        EXPECT_TRUE(g.duplex) << what;
        EXPECT_EQ(source_->LastLines(), CAdjustReader::kProfileLines) << what;
        EXPECT_EQ(source_->LastWindowIdentifier(), 254) << what;
        const std::vector<int> kept = KeptColumns(version, resolution);
        // Two sides per plane: version 3 at 300 dpi with three planes gives 2552 x 2 x 3 = 15312
        // sums.
        ASSERT_EQ(profile.GetSize(), kept.size() * 2 * static_cast<size_t>(samples)) << what;
        EXPECT_EQ(profile.GetLineCount(), 1u);
        size_t at = 0;
        int wrong = 0;
        // The profile runs plane by plane, front then back within each plane, columns in sensor
        // order. wrong only grows on a mismatch, so each case reports at most three.
        for (int plane = 0; plane < samples; ++plane)
          for (int side = 0; side < 2; ++side)
            for (int column : kept)
              if (profile[at++] != FakeImageSource::DefaultLevel(side, plane, column) && wrong++ < 3)
                ADD_FAILURE() << what << " plane " << plane << " side " << side << " column " << column;
      }
    Unplug();
  }
}

TEST_F(AdjustRead, UnsupportedResolutionFailsAfterTheScanAndLeavesTheRecord) {
  Open();
  Prepare(200, 1, 255);
  tagSETTING& r = scanner_->Record();
  r.singleColourFront = 2;
  const tagSETTING before = r;
  CSumBuf profile;
  // The refusal must come after the device has scanned. The history must show opcode 0x28 with 0
  // and opcode 0xE1, window 255 must have been used, and the record must come back equal,
  // including the colour selection set here.
  try {
    CAdjustReader(*scanner_).ReadScanProfile(profile);
    FAIL() << "200 dpi was taken";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "Software error");
  }
  const auto history = TakeHistory();
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](auto& c) { return c.first == 0x28 && c.second == 0; }));
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](auto& c) { return c.first == 0xE1; }));
  EXPECT_EQ(source_->LastWindowIdentifier(), 255);
  EXPECT_TRUE(scanner_->Record() == before);
}

TEST_F(AdjustRead, LineSettingReadUsesItsLinesAndKeepsTheColourSelectionsCleared) {
  Open();
  Prepare(300, 1, 254);
  tagSETTING& r = scanner_->Record();
  r.singleColourFront = r.singleColourBack = 1;
  r.excludedColourFront = 3;
  CSumBuf profile;
  CAdjustReader(*scanner_).ReadScanLineSetting(profile);
  // The line setting read scans 64 lines under a window other than its kind, clears the front
  // colour selections and restores the kind.
  EXPECT_EQ(source_->LastLines(), 64);
  EXPECT_EQ(source_->LastWindowIdentifier(), 253);  // flag 4 scans with code 509
  EXPECT_EQ(r.singleColourFront, 0);
  EXPECT_EQ(r.excludedColourFront, 0);
  EXPECT_EQ(r.scanKind, 254);
  EXPECT_EQ(profile.GetSize(), 2u * 2552);

  // Unlike the line setting read, the profile read leaves the colour selection as it finds it.
  r.singleColourFront = 1;
  CAdjustReader(*scanner_).ReadScanProfile(profile);
  EXPECT_EQ(r.singleColourFront, 1);
}

TEST_F(AdjustRead, RawReadIsPlainlyUnpacked) {
  Open();
  Prepare(300, 1, 254);
  tagSETTING& r = scanner_->Record();
  r.duplex = 1;
  r.bitsPerSample = 12;
  r.width = 2808;
  r.length = 2;
  CSumBuf profile;
  CAdjustReader(*scanner_).ReadAdjustLineRaw(profile);
  // No readout order undone, no masks: both sides' 2808 samples as they were sent. The
  // first sample sent is the last pixel of the back side's last segment.
  ASSERT_EQ(profile.GetSize(), 2u * 2808);
  // Worked: 2 x 2808 = 5616 samples form six segments of 936. The first slot takes segment 5 from
  // its end, index 5615, which is back side column 2807.
  EXPECT_EQ(profile[0], FakeImageSource::DefaultLevel(1, 0, 2807));
  const auto history = TakeHistory();
  // The raw read sends no 0xE1, which the profile read in the resolution test does send.
  EXPECT_FALSE(std::any_of(history.begin(), history.end(), [](auto& c) { return c.first == 0xE1; }));
}

TEST_F(AdjustRead, CaptureWritesTheImagesItIsAskedFor) {
  RecordingOperator op;
  Open();
  LoadPaper();
  // The capture writes into the current and the temporary folder: both are the test's.
  struct Places {
    std::filesystem::path cwd = std::filesystem::current_path();
    // The destructor turns the working folder back, so a failing expectation still leaves the
    // process in its own folder.
    explicit Places(const std::filesystem::path& dir) {
      std::filesystem::current_path(dir);
      setenv("TMPDIR", dir.c_str(), 1);
    }
    ~Places() {
      std::filesystem::current_path(cwd);
      unsetenv("TMPDIR");
    }
  } places(folder_.Path());
  SetScannerValue("Scan Length", 6);
  SetScannerValue("GetRawImage", 1);
  Prepare(300, 1, 0);
  const std::string tiff = (folder_.Path() / "capture.tif").string();
  EXPECT_TRUE(GetAdjustImage(*scanner_, tiff));
  EXPECT_EQ(source_->LastLines(), 6);
  EXPECT_TRUE(source_->LastGeometry().duplex);
  EXPECT_EQ(source_->LastGeometry().bits, 12);
  for (const char* name : {"capture.tif", "shading.bmp", "nama.tif", "nama.bmp"})
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / name)) << name;
  // Both sides' pictures, 16 bits per sample: the shading image is scaled to 16 bits, the
  // raw one keeps the values read.
  auto sampleAt = [](const std::string& path, size_t index) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file is 256 header bytes, then 6 lines x 2 sides x 2 bytes x 2552 pixels, with samples
    // read little-endian after the header.
    EXPECT_EQ(bytes.size(), 256u + 6 * 2 * 2 * 2552) << path;
    return static_cast<uint16_t>(bytes[256 + 2 * index] | bytes[256 + 2 * index + 1] << 8);
  };
  const RawGeometry g = source_->LastGeometry();
  // TestPicture(1, 0, 100, 0) is 750 % 251 = 248, and at 12 bits PictureSample makes it 3973. So
  // the shading file must hold 63568 and the raw file 3973.
  const uint16_t read = PictureSample(g, TestPicture(1, 0, 100, 0));
  EXPECT_EQ(sampleAt(tiff, 2552 + 100), read << 4);  // back side, pixel 100
  EXPECT_EQ(sampleAt((folder_.Path() / "nama.tif").string(), 2552 + 100), read);

  // "Scan Length" beyond the page's maximum takes the maximum.
  SetScannerValue("Scan Length", 1'000'000);
  SetScannerValue("GetRawImage", 0);
  // A two-line page keeps the maximum-length scan short, while the record still takes the clamped
  // length.
  source_->SetLineLimit(2);
  EXPECT_TRUE(GetAdjustImage(*scanner_, tiff));
  EXPECT_EQ(scanner_->Record().length, scanner_->GetMaxLength());

  // Only the feeder sensor's lines can be taken apart.
  std::filesystem::remove(tiff);
  scanner_->Extras().sensorFormat = 32;
  EXPECT_FALSE(GetAdjustImage(*scanner_, tiff));
  EXPECT_EQ(op.Boxes().back(), "not line order");
  EXPECT_FALSE(std::filesystem::exists(tiff));
}
