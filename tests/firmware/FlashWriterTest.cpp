// The flash writer against the virtual scanner: write and compare phases, the first-erase
// rule, and how a failure ends it.
#include <gtest/gtest.h>

#include <thread>

#include "ScannerFixture.h"
#include "firmware/BuildFlashBlocks.h"
#include "firmware/CFlashMap.h"
#include "firmware/CKestrelFlash.h"
#include "firmware/CManualResetEvent.h"
#include "firmware/FlashWriter.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessagePageStart.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageStart.h"
#include "scan/ScanCodes.h"

namespace fwtest {
namespace {

constexpr int kErase = 0x2C;
constexpr int kWrite = 0x2D;
constexpr int kRead = 0x2E;

// Two small blocks where the scanner has two of its blocks, the second at the top end of
// the first-erase range, so every command of a run fits the device's history.
class TwoSmallBlocks : public CFlashMap {
public:
  uint32_t BlockAddress(size_t index) const override { return index == 0 ? 0x10000000 : 0x10070000; }
  uint32_t BlockSize(size_t index) const override { return index < 2 ? 0x400 : 0; }
  uint32_t FirstEraseAddress() const override { return 0x10060000; }
  uint32_t FirstEraseSize() const override { return 0x10000; }
};

class FlashWriterTest : public ScannerFixture {
protected:
  // Opens the scanner in its application firmware, then switches it to the boot firmware
  // in place, as the scanner object knows it after a load's reopen.
  void OpenAndEnterBootMode(uint32_t openFlags = 0) {
    Plug();
    OpenScanner(openFlags);
    if (!scanner_->IsBootMode()) {
      scanner_->ChangeBootMode();
      scanner_->SetBootMode(true);
    }
    TakeHistory();
  }

  // Queues the whole job as the load thread does and runs the writer to its end.
  int Run(const CFlashMap& map, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& pieces) {
    CAddressDataList records;
    for (const auto& [address, bytes] : pieces)
      records.Add(std::make_unique<CAddressData>(address, bytes.data(), bytes.size()));
    CAddressDataList compare;
    commands_.Post(std::make_unique<CMessageStart>());
    commands_.Post(std::make_unique<CMessagePageStart>());
    total_ = BuildFlashBlocks(map, records, commands_, status_, compare);
    status_.Clear();
    // Everything is queued before the writer starts, so what it leaves behind is its own doing.
    commands_.Post(std::make_unique<CMessagePageEnd>());
    commands_.Post(std::make_unique<CMessagePageStart>());
    for (auto& block : compare.TakeAll()) commands_.Post(std::move(block));
    commands_.Post(std::make_unique<CMessagePageEnd>());
    commands_.Post(std::make_unique<CMessageEnd>());
    FlashWriterJob job{*scanner_, map, commands_, status_, done_, nullptr, std::chrono::milliseconds(0), 0, std::nullopt, {}};
    std::thread writer([&] { FlashWriter(job); });
    EXPECT_TRUE(done_.WaitFor(std::chrono::seconds(60)));
    writer.join();
    error_ = job.error;
    failedStep_ = job.failedStep;
    return job.result;
  }

  // Sums of the progress codes on the status queue, and whether it ended with the end.
  void TakeStatus(int64_t& written, int64_t& compared, bool& ended) {
    written = compared = 0;
    ended = false;
    while (MessagePtr message = status_.Get(false)) {
      if (message->GetType() == kMsgEnd) ended = true;
      if (const auto* value = dynamic_cast<const CMessageLong*>(message.get())) {
        if (value->GetCode() == kCodeBytesWritten) written += value->GetValue();
        if (value->GetCode() == kCodeBytesCompared) compared += value->GetValue();
      }
    }
  }

  std::vector<int> Opcodes() {
    std::vector<int> opcodes;
    for (const auto& [opcode, byte2] : TakeHistory()) opcodes.push_back(opcode);
    return opcodes;
  }

  CMessageQueue commands_{true};
  CMessageQueue status_{true};
  CManualResetEvent done_;
  uint64_t total_ = 0;
  std::optional<CCmdError> error_;
  std::string failedStep_;
};

TEST_F(FlashWriterTest, WritesThenComparesEveryBlock) {
  OpenAndEnterBootMode();
  const std::vector<uint8_t> data = RandomBytes(0x18000, 11);
  ASSERT_EQ(Run(CKestrelFlash(), {{0x10000000, data}}), 1) << (error_ ? error_->GetErrorText() : "");
  int64_t written, compared;
  bool ended;
  TakeStatus(written, compared, ended);
  EXPECT_EQ(total_, 0x20000u);
  EXPECT_EQ(written, 0x20000);
  EXPECT_EQ(compared, 0x20000);
  EXPECT_TRUE(ended);
  std::vector<uint8_t> expected = data;
  expected.resize(0x20000, 0xFF);
  EXPECT_EQ(ReadFlash(0x10000000, 0x20000), expected);
}

TEST_F(FlashWriterTest, OnTheApplicationFirmwareTheFirstEraseBlockIsErasedFirst) {
  OpenAndEnterBootMode();
  ASSERT_EQ(scanner_->GetRevision()[0], '1') << "opened on its application firmware";
  ASSERT_EQ(Run(TwoSmallBlocks(), {{0x10000000, {1}}, {0x10070000, {2}}}), 1);
  EXPECT_EQ(Opcodes(), (std::vector<int>{kErase, kErase, kWrite, kErase, kWrite, kRead, kRead}));
}

TEST_F(FlashWriterTest, OnTheBootFirmwareNothingIsErasedFirst) {
  Plug();
  OpenScanner();
  ASSERT_NO_FATAL_FAILURE(RestartIntoBootFirmware());
  ASSERT_EQ(scanner_->GetRevision()[0], 'B');
  ASSERT_EQ(Run(TwoSmallBlocks(), {{0x10000000, {1}}, {0x10070000, {2}}}), 1);
  EXPECT_EQ(Opcodes(), (std::vector<int>{kErase, kWrite, kErase, kWrite, kRead, kRead}));
}

TEST_F(FlashWriterTest, ADifferenceInTheLastChunkFailsAfterEverythingWasWritten) {
  OpenAndEnterBootMode();
  // A bit that reads back wrong in the last byte of the last block.
  Control({{"op", "fault"}, {"kind", "flash-bitflip"}, {"address", 0x1001FFFF}, {"bit", 0}});
  ASSERT_EQ(Run(CKestrelFlash(), {{0x10000000, RandomBytes(0x10100, 12)}}), 0);
  ASSERT_TRUE(error_.has_value());
  EXPECT_EQ(error_->GetErrorText(), "Data Compare Error");
  EXPECT_NE(failedStep_.find("1001FFFF"), std::string::npos) << failedStep_;
  int64_t written, compared;
  bool ended;
  TakeStatus(written, compared, ended);
  EXPECT_EQ(written, 0x20000) << "all writes were done";
  EXPECT_EQ(compared, 0x20000 - 0x400) << "every chunk but the last compared equal";
  EXPECT_TRUE(ended);
  EXPECT_TRUE(commands_.IsEmpty());
}

TEST_F(FlashWriterTest, AFailedWriteEndsTheWriterAndEmptiesTheQueue) {
  OpenAndEnterBootMode();
  const std::vector<uint8_t> before = ReadFlash(0x10010000, 0x10000);
  // The fifth write of the first block fails; the second block is never touched.
  Control({{"op", "fault"}, {"kind", "flash-write"}, {"nth", 5}});
  ASSERT_EQ(Run(CKestrelFlash(), {{0x10000000, RandomBytes(0x20000, 13)}}), 0);
  ASSERT_TRUE(error_.has_value());
  EXPECT_NE(failedStep_.find("writing 10001000h"), std::string::npos) << failedStep_;
  int64_t written, compared;
  bool ended;
  TakeStatus(written, compared, ended);
  EXPECT_EQ(written, 4 * 0x400);
  EXPECT_EQ(compared, 0);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(commands_.IsEmpty());
  EXPECT_TRUE(done_.IsSet());
  EXPECT_EQ(ReadFlash(0x10010000, 0x10000), before) << "blocks not yet written stay as they were";
}

}  // namespace
}  // namespace fwtest
