// The two service pages as byte layouts: which fields a counter clear touches, the serial
// number field, the roller count.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scanner/CServiceData.h"
#include "scanner/CServiceUserData.h"

namespace {

// A page with every byte set, so a clear shows exactly which bytes it touched.
CServiceData FilledPage() {
  // Tests the two 128-byte service page classes directly, without a device. FilledPage sets every
  // byte to 0xA5, so a clear or a write shows exactly which bytes it changed. The counter clear,
  // the 16-byte serial field at 108, the roller count and the big-endian user page fields are each
  // checked byte by byte.
  CServiceData page;
  page.Fill(0xA5);
  return page;
}

TEST(ServicePages, PagesAre128ZeroBytesWithTheirQualifier) {
  const CServiceData page0;
  const CServiceUserData page1;
  EXPECT_EQ(page0.GetSize(), 128u);
  EXPECT_EQ(page1.GetSize(), 128u);
  EXPECT_EQ(page0.GetQualifier(), 0);
  EXPECT_EQ(page1.GetQualifier(), 1);
  EXPECT_EQ(page0.Sum(), 0u);
}

TEST(ServicePages, ClearCountersZeroesOnlyTheCounterFields) {
  CServiceData page = FilledPage();
  page.ClearCounters();
  const std::set<size_t> cleared = {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88};
  for (size_t offset = 0; offset < page.GetSize(); ++offset) {
    // offset - offset % 4 is the start of the 4-byte field that holds the byte; for example, byte
    // 30 lies in the field at 28.
    const bool inCounter = cleared.count(offset - offset % 4) && offset >= 4 && offset < 92;
    EXPECT_EQ(page.Get8(offset), inCounter ? 0 : 0xA5) << "byte " << offset;
  }
}

TEST(ServicePages, SerialNumberIsCutTo16AndPaddedWithZeros) {
  struct Case {
    std::string written;
    std::string readBack;
  };
  const Case cases[] = {
      {"DM000001", "DM000001"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CServiceData page = FilledPage();
    page.SetSerialNumber(c.written);
    EXPECT_EQ(page.GetSerialNumber(), c.readBack);
    // Bytes after the written text, up to 16, are zero. Bytes 107 and 124 sit just outside the
    // field at 108 to 123 and keep the fill.
    for (size_t i = c.readBack.size(); i < 16; ++i)
      EXPECT_EQ(page.Get8(108 + i), 0) << c.written << " byte " << i;
    EXPECT_EQ(page.Get8(107), 0xA5);
    EXPECT_EQ(page.Get8(124), 0xA5);
  }
}

TEST(ServicePages, SerialNumberWithoutTerminatorReadsAll16Bytes) {
  CServiceData page = FilledPage();
  // With no zero byte in the field, all 16 fill bytes come back as the serial number.
  EXPECT_EQ(page.GetSerialNumber(), std::string(16, '\xA5'));
}

TEST(ServicePages, RollerCountIsBaseLessFirstReplacement) {
  CServiceData page;
  page.Set32(CServiceData::kRollerBaseCountOffset, 5000);
  page.Set32(CServiceData::kReplacementCount1Offset, 1200);
  // 5000 less 1200 is 3800. A replacement count above the base gives a negative result, as 5000
  // less 6000 does.
  EXPECT_EQ(page.GetRollerCount(), 3800);
  page.Set32(CServiceData::kReplacementCount1Offset, 6000);
  EXPECT_EQ(page.GetRollerCount(), -1000);
}

TEST(ServicePages, SensorVersionPairIsWrittenWithEqualBytes) {
  CServiceData page = FilledPage();
  page.SetSensorVersion(2);
  EXPECT_EQ(page.Get8(60), 2);
  EXPECT_EQ(page.Get8(62), 2);
  EXPECT_EQ(page.Get8(61), 0xA5);
  EXPECT_EQ(page.Get8(63), 0xA5);
}

TEST(ServicePages, UserPageFieldsAreBigEndian) {
  CServiceUserData page;
  page.SetSleepTime(10000);
  page.SetMaxDocumentLength(355600);
  page.SetScaleValue(0x1234);
  // 10000 is 0x2710, so its low two bytes land at 14 and 15, high byte first.
  EXPECT_EQ(page.Get8(12 + 2), 0x27);
  EXPECT_EQ(page.Get8(12 + 3), 0x10);
  EXPECT_EQ(page.Get32(16), 355600u);
  EXPECT_EQ(page.Get8(44), 0x12);
  EXPECT_EQ(page.Get8(45), 0x34);
}

}  // namespace
