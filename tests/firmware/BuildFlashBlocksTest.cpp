// Assembling whole flash blocks from the records of a firmware file.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "SRecordText.h"
#include "firmware/BuildFlashBlocks.h"
#include "firmware/CFirmwareFileError.h"
#include "firmware/CKestrelFlash.h"
#include "firmware/MotFile.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

namespace fwtest {
namespace {

class BuildFlashBlocksTest : public ::testing::Test {
protected:
  void AddLines(const std::string& text) {
    // Each line becomes one parsed record. A final line with no newline is still taken whole
    // through substr with npos, and a trailing newline ends the loop without adding an empty
    // record.
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      auto record = std::make_unique<CAddressData>();
      ParseSRecord(*record, std::string_view(text).substr(start, end - start));
      records_.Add(std::move(record));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  void AddBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    records_.Add(std::make_unique<CAddressData>(address, bytes.data(), bytes.size()));
  }

  // Build returns the byte count of the whole blocks it sends. For example, one full 64 KiB block
  // gives 0x10000.
  uint64_t Build() { return BuildFlashBlocks(map_, records_, commands_, status_, compare_); }

  // The blocks sent to the command queue, each announced by "Writing data...".
  std::vector<std::unique_ptr<CAddressData>> SentBlocks() {
    std::vector<std::unique_ptr<CAddressData>> blocks;
    while (MessagePtr message = commands_.Get(false)) {
      const auto* text = dynamic_cast<const CMessageString*>(message.get());
      EXPECT_TRUE(text && text->GetCode() == kCodeStatusText && text->GetText() == "Writing data...");
      // Each status text on the command queue is followed by its block. A missing or wrong message
      // stops the loop before the cast below.
      MessagePtr block = commands_.Get(false);
      EXPECT_TRUE(block && block->GetType() == kMsgAddressData);
      if (!block || block->GetType() != kMsgAddressData) break;
      // The block's ownership moves from the message pointer into the returned list. The type
      // check above makes the static_cast valid.
      blocks.emplace_back(static_cast<CAddressData*>(block.release()));
    }
    return blocks;
  }

  CKestrelFlash map_;
  CAddressDataList records_;
  CMessageQueue commands_{true};
  CMessageQueue status_{true};
  CAddressDataList compare_;
};

TEST_F(BuildFlashBlocksTest, HundredBytesMakeAWholeBlockOfErasedFlash) {
  const std::vector<uint8_t> data = RandomBytes(100, 1);
  AddLines(SRecordLines(0x10000000, data));
  // The 100 bytes all fall in the block at 10000000h, so the whole 0x10000-byte block is sent,
  // padded with 0xFF.
  EXPECT_EQ(Build(), 0x10000u);
  const auto blocks = SentBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetAddress(), 0x10000000u);
  const auto& bytes = blocks[0]->Data().Vector();
  ASSERT_EQ(bytes.size(), 0x10000u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
  EXPECT_TRUE(std::all_of(bytes.begin() + 100, bytes.end(), [](uint8_t b) { return b == 0xFF; }));
  ASSERT_EQ(compare_.GetCount(), 1u);
  // The compare list holds a copy of each sent block, byte for byte.
  EXPECT_EQ(compare_.GetAt(0).Data().Vector(), bytes);
  EXPECT_TRUE(records_.IsEmpty()) << "used-up records leave the list";
}

TEST_F(BuildFlashBlocksTest, EveryBlockIndexIsAnnounced) {
  AddLines(SRecordLines(0x4000, {1, 2, 3}));
  Build();
  // One "Creating data..." status is expected for every index up to the end marker, whether or not
  // the block has data. With this map that is 21 messages.
  for (size_t index = 0; map_.BlockSize(index) != 0; ++index) {
    MessagePtr message = status_.Get(false);
    const auto* text = dynamic_cast<const CMessageString*>(message.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCode(), kCodeStatusText);
    EXPECT_EQ(text->GetText(), fmt::format("Creating data... at {:08x}", map_.BlockAddress(index)));
  }
  EXPECT_TRUE(status_.IsEmpty());
}

TEST_F(BuildFlashBlocksTest, DataOnlyAt4000WritesBlockZeroAlone) {
  AddLines(SRecordLines(0x4000, RandomBytes(64, 2)));
  // Block 0 starts at 4000h and is 0x8000 bytes long, so data only there yields one block of that
  // size.
  EXPECT_EQ(Build(), 0x8000u);
  const auto blocks = SentBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetAddress(), 0x4000u);
  EXPECT_EQ(blocks[0]->GetLength(), 0x8000u);
}

TEST_F(BuildFlashBlocksTest, ARecordAcrossABlockBoundaryGoesIntoBothBlocks) {
  const std::vector<uint8_t> data = RandomBytes(32, 3);
  AddLines(SRecordLine(3, 0x1000FFF0, data) + "\n");
  AddLines(SRecordLine(3, 0x10010100, {0x42}) + "\n");
  // The 32 bytes at 1000FFF0h cross into the next block, so two whole 64 KiB blocks are sent,
  // 0x20000 bytes in all.
  EXPECT_EQ(Build(), 0x20000u);
  const auto blocks = SentBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  // The first 16 bytes fill offsets FFF0h to FFFFh of the first block. The last 16 bytes start the
  // block at 10010000h.
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 16, blocks[0]->Data().GetData() + 0xFFF0));
  EXPECT_TRUE(std::equal(data.begin() + 16, data.end(), blocks[1]->Data().GetData()));
  EXPECT_EQ(blocks[1]->Data()[0x100], 0x42) << "the record after it is still placed";
  EXPECT_TRUE(records_.IsEmpty()) << "the crossing record is used up once both blocks took their part";
}

TEST_F(BuildFlashBlocksTest, LaterRecordsOverwriteEarlierOnes) {
  AddBytes(0x10000000, std::vector<uint8_t>(16, 0xAA));
  AddBytes(0x10000008, std::vector<uint8_t>(16, 0xBB));
  Build();
  const auto blocks = SentBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  const uint8_t* bytes = blocks[0]->Data().GetData();
  // The 0xAA record covers offsets 0 to 15, and the 0xBB record overwrites offsets 8 to 23. Only
  // the first 8 bytes keep 0xAA.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(8, 0xAA));
  EXPECT_EQ(std::vector<uint8_t>(bytes + 8, bytes + 24), std::vector<uint8_t>(16, 0xBB));
}

TEST_F(BuildFlashBlocksTest, ALaterRecordWinsEvenWhenEarlierOnesAlreadyFillTheBlock) {
  // The first two records fill block 0 between them; the third overwrites part of it.
  AddBytes(0x4000, std::vector<uint8_t>(0x4000, 0x11));
  AddBytes(0x8000, std::vector<uint8_t>(0x4000, 0x22));
  AddBytes(0x4000, std::vector<uint8_t>(0x10, 0x33));
  Build();
  const auto blocks = SentBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  // Records are still applied after block 0 is already full, in list order, so the third record's
  // 0x33 bytes replace the first 0x10 bytes.
  EXPECT_EQ(blocks[0]->Data()[0x0], 0x33);
  EXPECT_EQ(blocks[0]->Data()[0x10], 0x11);
  EXPECT_EQ(blocks[0]->Data()[0x4000], 0x22);
}

TEST_F(BuildFlashBlocksTest, RecordsOutsideEveryBlockAreIgnored) {
  // Address 0 lies below block 0 at 4000h, and 20000000h lies above every block. Neither record is
  // used, and both stay in the list.
  AddBytes(0x20000000, {1, 2, 3});
  AddBytes(0x0, {4});
  EXPECT_EQ(Build(), 0u);
  EXPECT_TRUE(commands_.IsEmpty());
  EXPECT_EQ(compare_.GetCount(), 0u);
  EXPECT_EQ(records_.GetCount(), 2u);
}

TEST_F(BuildFlashBlocksTest, AWrongChecksumFailsWhenTheBlocksAreCreated) {
  std::string bad = SRecordLine(1, 0x4010, {1, 2, 3});
  // The last two hex digits are forced to a different value, so the checksum surely no longer
  // matches. The failure is expected from Build, not from parsing.
  bad.replace(bad.size() - 2, 2, bad.substr(bad.size() - 2) == "00" ? "01" : "00");
  AddLines(SRecordLine(1, 0x4000, {9}) + "\n" + bad + "\n");
  EXPECT_THROW(Build(), CFirmwareFileError);
}

}  // namespace
}  // namespace fwtest
