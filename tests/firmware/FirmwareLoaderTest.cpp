// A whole firmware load against the virtual scanner: file check first, boot restart,
// reopen, write and compare, auto reset; and the ways a load can fail.
#include <gtest/gtest.h>

#include <chrono>

#include "ScannerFixture.h"
#include "firmware/CFirmLoadProgress.h"
#include "firmware/CFirmwareFileError.h"
#include "firmware/CFirmwareLoader.h"
#include "firmware/CKestrelFlash.h"
#include "firmware/ScannerReturnWait.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

namespace fwtest {
namespace {

using std::chrono::milliseconds;

// These are the opcode and second byte of the boot restart command, as SentBootRestart looks for
// it in the history.
constexpr int kVendor = 0xFF;
constexpr int kSubBoot = 0x65;

// The waits are cut down so a full load finishes quickly against the virtual scanner.
FirmLoadTimings ShortTimings() {
  FirmLoadTimings timings;
  timings.minimumWait = milliseconds(50);
  timings.writerEndWait = milliseconds(0);
  timings.reopen = ScannerReturnTimings{milliseconds(0), milliseconds(100), milliseconds(100), milliseconds(30000)};
  return timings;
}

ScannerReturnTimings ShortReturn() {
  return ScannerReturnTimings{milliseconds(100), milliseconds(100), milliseconds(100), milliseconds(30000)};
}

// A firmware image whose header at 10000000h names its version, then random bytes over
// blocks 1 to 3.
std::vector<uint8_t> Image(const std::string& version, size_t size, uint32_t seed) {
  std::vector<uint8_t> image = RandomBytes(size, seed);
  const std::string header = "KXFW" + version;
  // The image must be at least as long as the header, because the header overwrites its first
  // bytes.
  std::copy(header.begin(), header.end(), image.begin());
  return image;
}

class FirmwareLoaderTest : public ScannerFixture {
protected:
  void SetUp() override {
    ScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  // Follows the status queue like the dialog's timer until the load ends.
  CFirmLoadProgress Follow(CFirmwareLoader& loader) {
    CFirmLoadProgress progress;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (progress.IsLoading() && std::chrono::steady_clock::now() < deadline) {
      // GetFor gives an empty optional on timeout and may hold a null message. Only a real message
      // is applied to the progress.
      if (auto message = loader.StatusQueue().GetFor(milliseconds(100)); message && *message) {
        progress.Apply(**message);
      }
    }
    EXPECT_FALSE(progress.IsLoading()) << "the load did not end";
    // The status queue reaching its end does not mean the worker has stopped. This call waits for
    // it so the outcome can be read safely.
    loader.WaitUntilFinished();
    return progress;
  }

  bool SentBootRestart() {
    // Reading the history consumes it, so each call sees only the commands sent since the last
    // take.
    for (const auto& [opcode, byte2] : TakeHistory())
      if (opcode == kVendor && byte2 == kSubBoot) return true;
    return false;
  }

  std::string WriteMot(const std::string& name, uint32_t address, const std::vector<uint8_t>& data) {
    const std::string path = File(name).string();
    WriteTextFile(path, "S00F000068656C6C6F202020202000003C\n" + SRecordLines(address, data) + "S70510000000EA\n");
    return path;
  }

  CKestrelFlash map_;
};

TEST_F(FirmwareLoaderTest, LoadsWritesComparesAndRestartsIntoTheNewFirmware) {
  // 0x24000 bytes at 10000000h fill the blocks at 10000000h and 10010000h and part of the one at
  // 10020000h. That makes three whole blocks, 0x30000 = 196608 bytes.
  const std::vector<uint8_t> image = Image("9.87", 0x24000, 21);
  const std::string path = WriteMot("fw.mot", 0x10000000, image);
  CFirmwareLoader loader(&map_, ShortTimings());
  EXPECT_EQ(loader.ReadFile(path), image.size());
  ASSERT_TRUE(loader.PrepareBootMode(*scanner_));
  EXPECT_TRUE(SentBootRestart());
  ASSERT_TRUE(loader.StartLoad(*scanner_));
  const CFirmLoadProgress progress = Follow(loader);

  ASSERT_EQ(loader.GetOutcome(), CFirmwareLoader::Outcome::kSucceeded)
      << (loader.GetCommandError() ? loader.GetCommandError()->GetErrorText() : loader.GetFailureDetail());
  // The exit code is 1 after a successful load. The failing map case below gets 0.
  EXPECT_EQ(loader.GetExitCode(), 1);
  EXPECT_EQ(loader.GetTotalBytes(), 0x30000u);
  EXPECT_EQ(progress.GetRange(), 0x30000) << "the range ends as the bytes of whole blocks";
  EXPECT_EQ(progress.GetWriteCount(), 0x30000);
  EXPECT_EQ(progress.GetCompareCount(), 0x30000);
  EXPECT_EQ(progress.WriteCountText(), "196608 / 196608");
  EXPECT_EQ(progress.GetLoadingText(), "Write data completed.");
  EXPECT_EQ(progress.GetCompareText(), "Compare data completed.");
  ASSERT_EQ(loader.GetBlocks().size(), 3u);
  EXPECT_EQ(loader.GetBlocks()[2].address, 0x10020000u);

  EXPECT_TRUE(State().at("bootMode").get<bool>()) << "the scanner waits in its boot firmware";
  std::vector<uint8_t> expected = image;
  // The 0x4000 bytes past the image's end in the third block read back as erased 0xFF.
  expected.resize(0x30000, 0xFF);
  EXPECT_EQ(ReadFlash(0x10000000, 0x30000), expected);

  // Auto reset: the scanner restarts, comes back and reports the version of the image.
  ASSERT_TRUE(RestartAndReopenScanner(*scanner_, ShortReturn()));
  EXPECT_FALSE(scanner_->IsBootMode());
  EXPECT_EQ(scanner_->GetRevision(), "9.87");
}

TEST_F(FirmwareLoaderTest, TheRangeIsFirstEstimatedFromTheFile) {
  const std::string path = WriteMot("small.mot", 0x10000000, Image("1.11", 100, 22));
  CFirmwareLoader loader(&map_, ShortTimings());
  loader.ReadFile(path);
  CFirmLoadProgress progress;
  progress.Drain(loader.StatusQueue());
  EXPECT_EQ(progress.GetLoadingText(), "Reading file...");
  EXPECT_EQ(progress.GetRange(), 8192) << "100 bytes rounded up to 8 KiB";
}

TEST_F(FirmwareLoaderTest, ADamagedFileIsRefusedBeforeTheScannerIsTouched) {
  std::string text = SRecordLines(0x10000000, RandomBytes(4096, 23));
  // Damage a line near the end: the check must read everything first.
  const size_t at = text.rfind("S3");
  // The last data line is damaged by toggling one digit between 0 and 1. The file check must reach
  // it before it reports the error with that line's number.
  text[at + 20] = text[at + 20] == '0' ? '1' : '0';
  WriteTextFile(File("bad.mot"), text);
  // The number of commands answered is recorded so the test can prove the refused file sent no
  // command to the scanner.
  const int commandsBefore = CommandsAnswered();
  CFirmwareLoader loader(&map_, ShortTimings());
  try {
    loader.ReadFile(File("bad.mot").string());
    FAIL() << "the damaged record must be found";
  } catch (const CFirmwareFileError& error) {
    EXPECT_EQ(error.GetKind(), CFirmwareFileError::Kind::kRecord);
    EXPECT_EQ(error.GetLineNumber(), 128u);
  }
  EXPECT_FALSE(loader.StartLoad(*scanner_)) << "nothing to load";
  EXPECT_EQ(CommandsAnswered(), commandsBefore);
  EXPECT_FALSE(State().at("bootMode").get<bool>());
}

TEST_F(FirmwareLoaderTest, AFileWithNothingForTheFlashIsRefused) {
  const std::string path = File("empty.mot").string();
  // The only data record lies at 20000000h, outside every block in the map, so the file gives no
  // flash data.
  WriteTextFile(path, "S00F000068656C6C6F202020202000003C\n" + SRecordLine(3, 0x20000000, {1, 2}) + "\n");
  CFirmwareLoader loader(&map_, ShortTimings());
  try {
    loader.ReadFile(path);
    FAIL();
  } catch (const CFirmwareFileError& error) {
    EXPECT_EQ(error.GetKind(), CFirmwareFileError::Kind::kNoData);
  }
}

TEST_F(FirmwareLoaderTest, AScannerInItsBootFirmwareGetsNoRestart) {
  // The scanner is already in its boot firmware, so neither PrepareBootMode nor the load should
  // send the restart.
  ASSERT_NO_FATAL_FAILURE(RestartIntoBootFirmware());

  const std::string path = WriteMot("fw.mot", 0x10000000, Image("2.00", 0x100, 24));
  CFirmwareLoader loader(&map_, ShortTimings());
  loader.ReadFile(path);
  ASSERT_TRUE(loader.PrepareBootMode(*scanner_));
  EXPECT_FALSE(SentBootRestart());
  ASSERT_TRUE(loader.StartLoad(*scanner_));
  Follow(loader);
  EXPECT_EQ(loader.GetOutcome(), CFirmwareLoader::Outcome::kSucceeded);
  EXPECT_FALSE(SentBootRestart());
}

TEST_F(FirmwareLoaderTest, WritingNeverStartsBeforeTheMinimumWait) {
  const std::string path = WriteMot("fw.mot", 0x10000000, Image("2.01", 0x100, 25));
  FirmLoadTimings timings = ShortTimings();
  // Writing must wait at least this long after StartLoad, even though the scanner is ready
  // earlier.
  timings.minimumWait = milliseconds(1500);
  CFirmwareLoader loader(&map_, timings);
  loader.ReadFile(path);
  loader.PrepareBootMode(*scanner_);
  const auto started = std::chrono::steady_clock::now();
  loader.StartLoad(*scanner_);
  // The first progress of the write phase marks the first chunk written.
  CFirmLoadProgress progress;
  std::optional<std::chrono::steady_clock::time_point> firstWrite;
  while (progress.IsLoading()) {
    auto message = loader.StatusQueue().GetFor(std::chrono::seconds(60));
    ASSERT_TRUE(message.has_value()) << "the load stalled";
    if (!*message) continue;
    // The first progress that reports written bytes marks the first chunk sent, and its time is
    // measured from StartLoad.
    if (progress.Apply(**message).written && !firstWrite) firstWrite = std::chrono::steady_clock::now();
  }
  loader.WaitUntilFinished();
  ASSERT_TRUE(firstWrite.has_value());
  EXPECT_GE(*firstWrite - started, milliseconds(1500));
}

TEST_F(FirmwareLoaderTest, WithoutAFlashMapTheLoadFails) {
  const std::string path = WriteMot("fw.mot", 0x10000000, Image("2.02", 0x100, 26));
  // With no flash map the loader still reads the file and starts. The failure is reported as the
  // outcome, not thrown.
  CFirmwareLoader loader(nullptr, ShortTimings());
  loader.ReadFile(path);
  loader.PrepareBootMode(*scanner_);
  loader.StartLoad(*scanner_);
  Follow(loader);
  EXPECT_EQ(loader.GetOutcome(), CFirmwareLoader::Outcome::kFailureLoading);
  EXPECT_EQ(loader.GetExitCode(), 0);
  EXPECT_NE(loader.GetFailureDetail().find("flash map"), std::string::npos);
}

TEST_F(FirmwareLoaderTest, ADisconnectEndsTheLoadWithAnErrorAndASecondLoadSucceeds) {
  const std::vector<uint8_t> image = Image("3.00", 0x20000, 27);
  const std::string path = WriteMot("fw.mot", 0x10000000, image);
  {
    CFirmwareLoader loader(&map_, ShortTimings());
    loader.ReadFile(path);
    loader.PrepareBootMode(*scanner_);
    // The scanner leaves the bus in the middle of the first block's writes.
    Control({{"op", "fault"}, {"kind", "disconnect"}, {"after", 20}});
    // The loader leaves its scope at the end of this block, before the scanner is reopened for the
    // second load.
    loader.StartLoad(*scanner_);
    Follow(loader);
    EXPECT_EQ(loader.GetOutcome(), CFirmwareLoader::Outcome::kCommandError);
    ASSERT_TRUE(loader.GetCommandError().has_value());
    EXPECT_FALSE(loader.GetFailureDetail().empty());
  }
  // After the disconnect the scanner is waited for, closed and reopened. It comes back in boot
  // mode, so the second load needs no restart.
  WaitForPresence(true);
  scanner_->Close();
  OpenScanner();
  ASSERT_TRUE(scanner_->IsBootMode()) << "it came back in its boot firmware";

  CFirmwareLoader again(&map_, ShortTimings());
  again.ReadFile(path);
  again.PrepareBootMode(*scanner_);
  again.StartLoad(*scanner_);
  Follow(again);
  ASSERT_EQ(again.GetOutcome(), CFirmwareLoader::Outcome::kSucceeded)
      << (again.GetCommandError() ? again.GetCommandError()->GetErrorText() : again.GetFailureDetail());
  // 0x20000 bytes are exactly two whole blocks, so the flash matches the image with no 0xFF
  // padding.
  EXPECT_EQ(ReadFlash(0x10000000, image.size()), image);
}

}  // namespace
}  // namespace fwtest
