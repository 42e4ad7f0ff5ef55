// Register access, the dump listing and saving a memory range to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "app/MemoryDumpText.h"
#include "app/MemoryRangeFile.h"
#include "device/CCmdError.h"
#include "scanner/ScannerMemoryAccess.h"
#include "support/FileContents.h"
#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

constexpr uint32_t kWorkRam = 0x30000000;
constexpr uint32_t kPortB = 0x05FFFFC2;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string bytes = testsupport::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(MemoryDumpText, LinesOfSixteenWithADashInTheMiddle) {
  std::vector<uint8_t> bytes(20);
  std::iota(bytes.begin(), bytes.end(), 0);
  EXPECT_EQ(FormatMemoryDump(bytes),
            "00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F\r\n"
            "10 11 12 13 ");
}

TEST(MemoryDumpText, LineEndsExactlyAtSixteenAndEight) {
  std::vector<uint8_t> eight(8, 0xAB);
  EXPECT_EQ(FormatMemoryDump(eight), "AB AB AB AB AB AB AB AB-");
  std::vector<uint8_t> thirtyTwo(32, 0xff);
  const std::string line = "FF FF FF FF FF FF FF FF-FF FF FF FF FF FF FF FF\r\n";
  EXPECT_EQ(FormatMemoryDump(thirtyTwo), line + line);
  EXPECT_EQ(FormatMemoryDump({}), "");
}

TEST(MemoryRangeFile, OrderAndNames) {
  const MemoryRange swapped = OrderedRange(0x1050, 0x1000);
  EXPECT_EQ(swapped.start, 0x1000u);
  EXPECT_EQ(swapped.end, 0x1050u);
  EXPECT_EQ(swapped.Length(), 0x50u);
  EXPECT_EQ(MemoryRangeFileName(swapped), "00001000_00001050.dat");
  EXPECT_EQ(MemoryRangeFileName(OrderedRange(0xFFFFFFFF, 0)), "00000000_FFFFFFFF.dat");
  EXPECT_EQ(FolderOfPath("/home/fe/dumps/a.dat"), "/home/fe/dumps");
  EXPECT_EQ(FolderOfPath("a.dat"), "");
}

class MemoryDevice : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  std::vector<uint8_t> FillRam(uint32_t address, size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    scanner_->WriteMemory(address, bytes.data(), bytes.size());
    return bytes;
  }
};

TEST_F(MemoryDevice, ValuesAreBigEndian) {
  WriteMemoryDword(*scanner_, kWorkRam, 0x11223344);
  EXPECT_EQ(ReadMemoryByte(*scanner_, kWorkRam), 0x11);
  EXPECT_EQ(ReadMemoryWord(*scanner_, kWorkRam + 2), 0x3344);
  EXPECT_EQ(ReadMemoryDword(*scanner_, kWorkRam), 0x11223344u);

  WriteMemoryWord(*scanner_, kWorkRam + 1, 0xA1B2);
  WriteMemoryByte(*scanner_, kWorkRam + 3, 0xC3);
  EXPECT_EQ(ReadMemoryDword(*scanner_, kWorkRam), 0x11A1B2C3u);

  // A register the device starts with.
  EXPECT_EQ(ReadMemoryWord(*scanner_, kPortB), 0x2A5C);
}

TEST_F(MemoryDevice, AnAddressOutsideTheMapIsACommandError) {
  EXPECT_THROW(ReadMemoryDword(*scanner_, 0x20000000), CCmdError);
  EXPECT_THROW(WriteMemoryByte(*scanner_, 0x20000000, 1), CCmdError);
}

TEST_F(MemoryDevice, BlockRead) {
  const auto bytes = FillRam(kWorkRam + 0x100, 40);
  CByteArray buffer(40);
  ReadMemoryBlock(*scanner_, kWorkRam + 0x100, buffer);
  EXPECT_EQ(buffer.Vector(), bytes);
}

TEST_F(MemoryDevice, SavedFileHoldsTheRangeWithoutItsEnd) {
  const auto bytes = FillRam(kWorkRam, 600);
  const auto path = File("range.dat").string();
  // Given the wrong way round: two whole chunks and a tail read rounded up.
  EXPECT_EQ(SaveMemoryRange(*scanner_, OrderedRange(kWorkRam + 590, kWorkRam + 10), path), 580u);
  const std::vector<uint8_t> expected(bytes.begin() + 10, bytes.begin() + 590);
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(MemoryDevice, EmptyRangeWritesNoFile) {
  const auto path = File("empty.dat");
  EXPECT_EQ(SaveMemoryRange(*scanner_, OrderedRange(kWorkRam, kWorkRam), path.string()), 0u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MemoryDevice, AFailedReadKeepsWhatWasWritten) {
  const auto bytes = FillRam(kWorkRam, 1024);
  Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x3B}, {"nth", 3}, {"key", 4}, {"asc", 0x44}});
  const auto path = File("partial.dat").string();
  EXPECT_THROW(SaveMemoryRange(*scanner_, {kWorkRam, kWorkRam + 1024}, path), CCmdError);
  const std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 512);
  EXPECT_EQ(ReadBytes(path), expected);
}

}  // namespace
