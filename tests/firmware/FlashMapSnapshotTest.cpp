// The firmware load's own copy of the flash map, and a load given the scanner's map, which
// the scanner replaces when the load reopens it.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "ScannerFixture.h"
#include "firmware/CFirmLoadProgress.h"
#include "firmware/CFirmwareLoader.h"
#include "firmware/CFlashMapSnapshot.h"
#include "firmware/CKestrelFlash.h"

namespace fwtest {
namespace {

using std::chrono::milliseconds;

TEST(FlashMapSnapshotTest, CopiesEveryBlockAndTheFirstEraseRange) {
  const CKestrelFlash source;
  const CFlashMapSnapshot copy(source);
  for (size_t index = 0; index <= CKestrelFlash::kBlockCount + 1; ++index) {
    EXPECT_EQ(copy.BlockSize(index), source.BlockSize(index)) << index;
    if (source.BlockSize(index) != 0) {
      EXPECT_EQ(copy.BlockAddress(index), source.BlockAddress(index)) << index;
    } else {
      EXPECT_THROW(copy.BlockAddress(index), std::out_of_range) << index;
    }
  }
  for (uint32_t address : {0x1005FFFFu, 0x10060000u, 0x10070000u, 0x10070001u}) {
    EXPECT_EQ(copy.IsFirstEraseAddress(address), source.IsFirstEraseAddress(address)) << std::hex << address;
  }
  EXPECT_EQ(CFlashMapSnapshot::Of(nullptr), nullptr);
}

class LoadWithTheScannersMapTest : public ScannerFixture {
protected:
  void SetUp() override {
    ScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }
};

// The scanner runs its application firmware, so the writer erases the first-erase block
// first, looking it up in the map after the reopen has replaced the scanner's own.
TEST_F(LoadWithTheScannersMapTest, SurvivesTheReopenThatReplacesTheMap) {
  ASSERT_FALSE(scanner_->IsBootMode());
  const std::vector<uint8_t> header = {'K', 'X', 'F', 'W', '4', '.', '0', '0'};
  const std::vector<uint8_t> late = RandomBytes(0x300, 31);
  const std::string path = File("fw.mot").string();
  WriteTextFile(path, SRecordLines(0x10000000, header) + SRecordLines(0x10060000, late));

  FirmLoadTimings timings;
  timings.minimumWait = milliseconds(50);
  timings.writerEndWait = milliseconds(0);
  timings.reopen = ScannerReturnTimings{milliseconds(0), milliseconds(100), milliseconds(100), milliseconds(30000)};
  CFirmwareLoader loader(scanner_->GetFlashMap(), timings);
  loader.ReadFile(path);
  loader.PrepareBootMode(*scanner_);
  ASSERT_TRUE(loader.StartLoad(*scanner_));
  CFirmLoadProgress progress;
  while (progress.IsLoading()) {
    auto message = loader.StatusQueue().GetFor(std::chrono::seconds(60));
    ASSERT_TRUE(message.has_value()) << "the load stalled";
    if (*message) progress.Apply(**message);
  }
  loader.WaitUntilFinished();
  ASSERT_EQ(loader.GetOutcome(), CFirmwareLoader::Outcome::kSucceeded) << loader.GetFailureDetail();
  EXPECT_EQ(ReadFlash(0x10060000, late.size()), late);
}

}  // namespace
}  // namespace fwtest
