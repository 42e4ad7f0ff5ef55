// m410tool scan as a user runs it, against an m410sim daemon whose sensors look at a sheet of
// paper; the files it writes are read back by ImageMagick, Pillow and libtiff.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SandboxScanner.h"
#include "support/ToolSandbox.h"
#include "model/ScanScene.h"

namespace scane2e {
namespace {

using namespace testsupport;

constexpr const char* kFactoryWord = "scan-test-factory";
constexpr const char* kServiceWord = "scan-test-service";

// Size, dpi, and the mean level of every column over the middle rows of the image (the
// first image plane or gray).
constexpr const char* kColumnMeans = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.size[0], im.size[1], im.mode)
dpi = im.info.get('dpi')
print(round(dpi[0]) if dpi else 0)
gray = im.convert('L')
w, h = gray.size
rows = range(h // 2 - 10, h // 2 + 10)
print(' '.join(str(sum(gray.getpixel((x, y)) for y in rows) // len(rows)) for x in range(w)))
)";

// Where the paper runs in a line of column means: the first and the last column brighter
// than halfway between the backing at the line's start and the paper in its middle.
std::pair<int, int> PaperEdges(const std::vector<int>& means, size_t begin, size_t end) {
  const int backing = means[begin + 2];
  const int paper = means[(begin + end) / 2];
  const int half = (backing + paper) / 2;
  int first = -1;
  int last = -1;
  for (size_t x = begin; x < end; ++x)
    if ((paper > backing) == (means[x] > half)) {
      if (first < 0) first = static_cast<int>(x - begin);
      last = static_cast<int>(x - begin);
    }
  return {first, last + 1};
}

class CliScan : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HaveProgram("identify") || !HaveProgram("tiffinfo")) GTEST_SKIP() << "image tools are not installed";
    device_ = std::make_unique<SandboxScanner>(sandbox_);
    ASSERT_TRUE(device_->Ready()) << device_->Stderr();
    ASSERT_EQ(device_->Sim("paper", {"--load", "10"}).exitCode, 0);
  }

  RunResult Tool(std::vector<std::string> args, const std::string& key = "factory.key") {
    args.insert(args.begin(),
                {"--key-file", dir_.File(key), "--device-dir", sandbox_.DeviceDirectory()});
    return sandbox_.Tool(args);
  }

  struct Seen {
    int width = 0;
    int height = 0;
    std::string mode;
    int dpi = 0;
    std::vector<int> means;
  };
  Seen Pillow(const std::string& file) {
    const RunResult result = RunProgram(Python(), {"-c", kColumnMeans, file});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    Seen seen;
    std::stringstream text(result.out);
    text >> seen.width >> seen.height >> seen.mode >> seen.dpi;
    for (int v; text >> v;) seen.means.push_back(v);
    return seen;
  }

  ToolSandbox sandbox_{{{"Service", kServiceWord}, {"Factory", kFactoryWord}}};
  const TestFolder& dir_ = sandbox_.Folder();
  std::unique_ptr<SandboxScanner> device_;
};

}  // namespace

TEST_F(CliScan, PagesShowTheSheetWhereTheSimulatorPutIt) {
  // The paper on the tray, in the simulator's own coordinates (600 dpi from the front
  // sensor's first picture pixel).
  const sim::SheetLayout sheet = sim::ScanScene::Layout({});
  const int left = static_cast<int>(sheet.x0 / 2 + 0.5);
  const int right = static_cast<int>((sheet.x0 + sheet.width) / 2 + 0.5);
  const int perSide = 2552;  // picture pixels of one side at 300 dpi
  struct Case {
    bool colour;
    bool duplex;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    const std::string file = dir_.File(c.colour ? "colour.bmp" : "gray.bmp");
    std::vector<std::string> args{"scan", "-o", file, "--resolution", "300", "--json"};
    if (c.colour) args.push_back("--color");
    if (c.duplex) args.insert(args.end(), {"--side", "duplex"});
    const RunResult run = Tool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    const int sides = c.duplex ? 2 : 1;
    EXPECT_EQ(result["width"], perSide * sides);
    EXPECT_EQ(result["file"], file);

    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %m", file}).out,
              fmt::format("{} {} BMP3", perSide * sides, result["height"].get<int>()));
    const Seen seen = Pillow(file);
    EXPECT_EQ(seen.width, perSide * sides);
    EXPECT_EQ(seen.mode, c.colour ? "RGB" : "L");
    EXPECT_EQ(seen.dpi, 300);
    ASSERT_EQ(seen.means.size(), static_cast<size_t>(seen.width));
    // The front side: the sheet's edges against the backing, where the simulator put them.
    const auto [front0, front1] = PaperEdges(seen.means, 0, perSide);
    EXPECT_NEAR(front0, left, 2) << file;
    EXPECT_NEAR(front1, right, 2) << file;
    if (c.duplex) {
      // The back side sees the same sheet: as wide, at its place or mirrored.
      const auto [back0, back1] = PaperEdges(seen.means, perSide, 2 * perSide);
      EXPECT_NEAR(back1 - back0, right - left, 3) << file;
      EXPECT_TRUE(std::abs(back0 - left) <= 2 || std::abs(back0 - (perSide - right)) <= 2) << back0;
    }
  }
}

TEST_F(CliScan, TiffTestScanHoldsBothSidesAtSixteenBits) {
  const std::string file = dir_.File("capture.tif");
  const RunResult run = Tool({"scan", "-o", file, "--resolution", "300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string info = RunProgram("tiffinfo", {file}).out;
  EXPECT_NE(info.find("Image Width: 5104"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 16"), std::string::npos) << info;
  EXPECT_NE(info.find("Photometric Interpretation: min-is-black"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
  // The 8-bit preview of the capture goes into the current folder.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("shading.bmp")));
}

TEST_F(CliScan, RefusalsWriteNothing) {
  const std::string file = dir_.File("refused.tif");
  const RunResult duplex = Tool({"scan", "-o", file, "--side", "duplex"});
  EXPECT_EQ(duplex.exitCode, 1);
  EXPECT_NE(duplex.err.find("Duplex is not support"), std::string::npos) << duplex.err;
  const RunResult level = Tool({"scan", "-o", dir_.File("x.bmp")}, "service.key");
  EXPECT_EQ(level.exitCode, 1);
  EXPECT_NE(level.err.find("user level 5"), std::string::npos) << level.err;
  const RunResult format = Tool({"scan", "-o", dir_.File("x.png")});
  EXPECT_EQ(format.exitCode, 2);
  const RunResult shading = Tool({"scan", "-o", file, "--shading", "scan"});
  EXPECT_EQ(shading.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.bmp")));
}

}  // namespace scane2e
