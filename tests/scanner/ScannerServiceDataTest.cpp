// Service data operations: each a read-modify-write of its page on the device.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

// Runs each service data call as a read-modify-write of page 0 or 1 on the virtual device, and
// compares the page bytes decoded from the state's hex strings. SetUp plugs and opens the scanner.
// FillPages gives every 4-byte field a distinct big-endian value, so a change shows which bytes
// moved. A counter clear zeroes only the listed 4-byte fields of page 0, and the serial number is
// cut to 16 bytes and zero padded. A failed or short page read throws CCmdError and writes nothing
// back, and bytes that a short read did not deliver read as zero.
class ScannerServiceData : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  // Both pages with every counter and field set, so a change shows what it touched.
  void FillPages() {
    CServiceData page0;
    for (size_t offset = 0; offset < 128; offset += 4) page0.Set32(offset, 0x01000000u + static_cast<uint32_t>(offset));
    page0.SetSerialNumber("DM000001");
    page0.SetSensorVersion(1);
    scanner_->WriteServiceData(page0);
    CServiceUserData page1;
    for (size_t offset = 0; offset < 128; offset += 4) page1.Set32(offset, 0x02000000u + static_cast<uint32_t>(offset));
    scanner_->WriteServiceData(page1);
  }

  std::vector<uint8_t> DevicePage(int index) {
    const std::string hex = State().at("servicePages").at(index).get<std::string>();
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
  }
};

TEST_F(ScannerServiceData, ClearingCountersLeavesSerialSensorVersionsAndPageOneAlone) {
  FillPages();
  const std::vector<uint8_t> before0 = DevicePage(0);
  const std::vector<uint8_t> before1 = DevicePage(1);
  scanner_->ClearCounters();
  const std::vector<uint8_t> after0 = DevicePage(0);
  EXPECT_EQ(DevicePage(1), before1);
  const std::set<size_t> counters = {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88};
  for (size_t offset = 0; offset < 128; ++offset) {
    if (counters.count(offset & ~size_t{3}))
      EXPECT_EQ(after0[offset], 0) << offset;
    else
      EXPECT_EQ(after0[offset], before0[offset]) << offset;
  }
  EXPECT_EQ(scanner_->ReadSerialNumber(), "DM000001");
  EXPECT_EQ(scanner_->ReadTotalCount(), 0);
}

TEST_F(ScannerServiceData, SerialNumberIsCutAndPadded) {
  scanner_->SetSerialNumber("ABCDEFGHIJKLMNOPQRSTU");
  EXPECT_EQ(scanner_->ReadSerialNumber(), "ABCDEFGHIJKLMNOP");
  scanner_->SetSerialNumber("KES42");
  EXPECT_EQ(scanner_->ReadSerialNumber(), "KES42");
  const std::vector<uint8_t> page = DevicePage(0);
  EXPECT_EQ(std::vector<uint8_t>(page.begin() + 113, page.begin() + 124), std::vector<uint8_t>(11, 0));
  EXPECT_EQ(State().at("serial"), "KES42");
}

TEST_F(ScannerServiceData, SingleFieldsChangeOnlyThemselves) {
  FillPages();
  struct Case {
    const char* name;
    std::function<void()> change;
    int page;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"total count", [&] { scanner_->SetTotalCount(-2); }, 0, 4, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"sleep on", [&] { scanner_->SetSleepMode(true); }, 1, 12, {0, 0, 0x27, 0x10}},
      {"sleep off", [&] { scanner_->SetSleepMode(false); }, 1, 12, {0, 0, 0, 0}},
      {"document length", [&] { scanner_->SetMaxDocumentLength(1'000'000); }, 1, 16, {0, 0x0F, 0x42, 0x40}},
      {"scale value", [&] { scanner_->SetScaleValue(0x8123); }, 1, 44, {0x81, 0x23}},
      {"sensor version", [&] { scanner_->SetSensorVersion(3); }, 0, 60, {3, 0, 3}},
      {"byte 28", [&] { scanner_->SetServiceByte28(0x77); }, 0, 28, {0x77}},
      {"field 64", [&] { scanner_->SetServiceField32(64, 0xCAFEF00D); }, 0, 64, {0xCA, 0xFE, 0xF0, 0x0D}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> expected[2] = {DevicePage(0), DevicePage(1)};
    std::copy(c.bytes.begin(), c.bytes.end(), expected[c.page].begin() + c.offset);
    c.change();
    EXPECT_EQ(DevicePage(0), expected[0]) << c.name;
    EXPECT_EQ(DevicePage(1), expected[1]) << c.name;
  }
  EXPECT_EQ(scanner_->ReadTotalCount(), -2);
  EXPECT_EQ(scanner_->ReadSleepTime(), 0u);
  EXPECT_EQ(scanner_->ReadMaxDocumentLength(), 1'000'000u);
  EXPECT_EQ(scanner_->ReadScaleValue(), 0x8123);
  EXPECT_EQ(scanner_->ReadSensorVersion().first, 3);
  EXPECT_EQ(scanner_->ReadSensorVersion().second, 3);
}

TEST_F(ScannerServiceData, DocumentLengthEntryIsBoundedAndWrittenExactly) {
  struct Case {
    const char* entry;
    bool accepted;
    uint32_t stored;
  };
  const Case cases[] = {
      {"500", true, 500'000},    {"355.6", true, 355'600}, {"355.5", false, 355'600},
      {"1000", true, 1'000'000}, {"1000.1", false, 1'000'000}, {"x", false, 1'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scanner_->SetMaxDocumentLengthFromEntry(c.entry), c.accepted) << c.entry;
    EXPECT_EQ(scanner_->ReadMaxDocumentLength(), c.stored) << c.entry;
  }
  EXPECT_EQ(CScanner::GetLowerDocumentLength(), 355'600u);
  EXPECT_EQ(CScanner::GetUpperDocumentLength(), 1'000'000u);
}

TEST_F(ScannerServiceData, FailedReadWritesNothingBack) {
  FillPages();
  const std::vector<uint8_t> before = DevicePage(0);
  Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x28}, {"subcode", 0x8C}, {"key", 3}, {"asc", 0x80}});
  EXPECT_THROW(scanner_->SetSerialNumber("NEW"), CCmdError);
  EXPECT_EQ(DevicePage(0), before);
}

TEST_F(ScannerServiceData, ShortPageReadFailsAndLeavesNoStaleBytes) {
  FillPages();
  const std::vector<uint8_t> before = DevicePage(0);
  Control({{"op", "fault"}, {"kind", "short-read"}, {"opcode", 0x28}, {"subcode", 0x8C}, {"residue", 64}, {"count", 2}});
  EXPECT_THROW(scanner_->SetTotalCount(5), CCmdError);
  EXPECT_EQ(DevicePage(0), before) << "half a page is never written back";

  CServiceData page;
  page.Fill(0xEE);
  try {
    scanner_->ReadServiceData(page);
    ADD_FAILURE() << "the short read succeeded";
  } catch (const CCmdError& error) {
    EXPECT_TRUE(error.IsILI());
  }
  EXPECT_EQ(page.Get8(63), before[63]);
  EXPECT_EQ(page.Get8(127), 0) << "what did not arrive is zero, not what the buffer held";
}

}  // namespace
