// Scan mode pages (DEFINE SCAN MODE / GET SCAN MODE) and the analog adjustment record.
#include <algorithm>
#include <stdexcept>

#include "scanner/CScanner.h"

namespace {

// Bytes of the imprinter page that carry its text.
constexpr size_t kImprinterTextOffset = 6;
// Text occupies bytes 6 through 71, so at most 66 characters are sent and longer text is cut.
constexpr size_t kImprinterTextEnd = 72;

// Adjust data record layout: per side three gains, three offsets and three LED words.
constexpr size_t kAdjustFrontOffset = 0;
// The back side starts 20 bytes after the front; within a side, gains sit at +0, offsets at +4 and
// three 16-bit LED words at +8 to +13.
constexpr size_t kAdjustBackOffset = 20;
constexpr size_t kAdjustGains = 0;
constexpr size_t kAdjustOffsets = 4;
constexpr size_t kAdjustLeds = 8;
// In the nine-byte gain and offset groups, bytes 1-3 are the three analog channels; the
// red, green and blue values of the front side follow (4-6), then those of the back (7-9).
// The adjust data record carries the per-side values.
constexpr size_t kGroupFrontRgb = 3;
// These are zero-based array indices: the front RGB bytes 4-6 of a group are indices 3-5, and the
// back RGB bytes 7-9 are indices 6-8.
constexpr size_t kGroupBackRgb = 6;

}  // namespace

// Reads page 32h with an allocation length of 20 bytes into a cleared page, so a short reply
// leaves zeros. It then decodes the page into scanMode_: byte 10 = 25h gives modeValue 5 with
// secondModeFlag set.
CCDB_DefineScanModeData CScanner::GetScanMode() {
  static constexpr uint8_t kBlock[6] = {0xD5, 0x10, 0x32, 0x00, 0x14, 0x00};
  CCDB_DefineScanModeData page;
  page.Fill(0);
  ReadData(CCDB(kBlock, sizeof kBlock), page);
  scanMode_.modeFlag = page.Get8(6) == 2;
  scanMode_.modeValue = static_cast<uint8_t>(page.Get8(10) & ~0x20);
  scanMode_.secondModeFlag = (page.Get8(10) & 0x20) != 0;
  return page;
}

// The page length is written into the single length byte 4, replacing the template's 14h, so a
// page must fit in 255 bytes.
void CScanner::DefineScanMode(const CCDB& page) {
  if (page.GetSize() > 0xFF) throw std::length_error("scan mode page longer than 255 bytes");
  static constexpr uint8_t kBlock[6] = {0xD6, 0x10, 0x00, 0x00, 0x14, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  block.Set8(4, static_cast<uint32_t>(page.GetSize()));
  WriteData(block, page);
}

// Performs the inverse of GetScanMode's decoding; byte 6 is written only when the mode flag is on.
CCDB_DefineScanModeData CScanner::BuildScanModePage() const {
  CCDB_DefineScanModeData page;
  if (scanMode_.modeFlag) page.Set8(6, 2);
  page.Set8(10, static_cast<uint8_t>(scanMode_.modeValue | (scanMode_.secondModeFlag ? 0x20 : 0)));
  return page;
}

CCDB_DefineFilterScanModeData CScanner::BuildFilterScanModePage() const {
  CCDB_DefineFilterScanModeData page;
  page.Set8(7, scanMode_.filterMode);
  for (size_t i = 0; i < 4; ++i) page.Set8(11 + i, scanMode_.filterBytes[i]);
  // With the filter flag both bytes are 64; otherwise they repeat filterBytes[2] and [3], which
  // are page bytes 13 and 14.
  page.Set8(17, scanMode_.filterFlag ? 64 : scanMode_.filterBytes[2]);
  page.Set8(18, scanMode_.filterFlag ? 64 : scanMode_.filterBytes[3]);
  return page;
}

CCDB_DefineAddScanModeData CScanner::BuildAddScanModePage() const {
  CCDB_DefineAddScanModeData page;
  page.Set8(6, scanMode_.addOnFlag ? 1 : 0);
  return page;
}

CCDB_DefineImprinterScanModeData CScanner::BuildImprinterScanModePage() const {
  CCDB_DefineImprinterScanModeData page;
  const size_t textLength =
      std::min(scanMode_.imprinterText.size(), kImprinterTextEnd - kImprinterTextOffset);
  for (size_t i = 0; i < textLength; ++i)
    page.Set8(kImprinterTextOffset + i, static_cast<uint8_t>(scanMode_.imprinterText[i]));
  // The setting word goes at bytes 72-73, directly after the last text byte.
  page.Set16(72, scanMode_.imprinterSetting);
  if (scanMode_.imprinterFlag) page.Set8(74, 32);
  if (scanMode_.imprinterSecondFlag) page.Set8(86, 3);
  return page;
}

// The date and time occupy bytes 6-12: the 16-bit year first, then one byte each for month, day,
// hour, minute and second.
CCDB_DefineTimeDateScanModeData CScanner::BuildTimeDateScanModePage(const ScanTimeDate& time) const {
  CCDB_DefineTimeDateScanModeData page;
  page.Set16(6, time.year);
  page.Set8(8, time.month);
  page.Set8(9, time.day);
  page.Set8(10, time.hour);
  page.Set8(11, time.minute);
  page.Set8(12, time.second);
  return page;
}

// The length byte 28h asks for 40 bytes, which is two 20-byte sides of the layout above.
CCDB_AdjustData CScanner::ReadAdjustData() {
  static constexpr uint8_t kBlock[10] = {0xE0, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x28, 0x00};
  CCDB_AdjustData record;
  ReadData(CCDB(kBlock, sizeof kBlock), record);
  return record;
}

void CScanner::WriteAdjustData(const CCDB_AdjustData& record) {
  static constexpr uint8_t kBlock[10] = {0xE1, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x28, 0x00};
  WriteData(CCDB(kBlock, sizeof kBlock), record);
}

// Copies group 0 of the setting record into the adjust layout. For i = 1, the front gain
// gain[0][4] goes to byte 1 and the back gain gain[0][7] goes to byte 21.
CCDB_AdjustData CScanner::BuildAdjustData() const {
  const tagSETTING& r = Record();
  CCDB_AdjustData record;
  for (size_t i = 0; i < 3; ++i) {
    record.Set8(kAdjustFrontOffset + kAdjustGains + i, r.gain[0][kGroupFrontRgb + i]);
    record.Set8(kAdjustFrontOffset + kAdjustOffsets + i, r.offset[0][kGroupFrontRgb + i]);
    record.Set16(kAdjustFrontOffset + kAdjustLeds + 2 * i, r.frontLed[i]);
    record.Set8(kAdjustBackOffset + kAdjustGains + i, r.gain[0][kGroupBackRgb + i]);
    record.Set8(kAdjustBackOffset + kAdjustOffsets + i, r.offset[0][kGroupBackRgb + i]);
    record.Set16(kAdjustBackOffset + kAdjustLeds + 2 * i, r.backLed[i]);
  }
  return record;
}

// Performs the exact inverse of BuildAdjustData, so building and then applying a record leaves the
// setting record unchanged.
void CScanner::ApplyAdjustData(const CCDB_AdjustData& record) {
  tagSETTING& r = Record();
  for (size_t i = 0; i < 3; ++i) {
    r.gain[0][kGroupFrontRgb + i] = record.Get8(kAdjustFrontOffset + kAdjustGains + i);
    r.offset[0][kGroupFrontRgb + i] = record.Get8(kAdjustFrontOffset + kAdjustOffsets + i);
    r.frontLed[i] = record.Get16(kAdjustFrontOffset + kAdjustLeds + 2 * i);
    r.gain[0][kGroupBackRgb + i] = record.Get8(kAdjustBackOffset + kAdjustGains + i);
    r.offset[0][kGroupBackRgb + i] = record.Get8(kAdjustBackOffset + kAdjustOffsets + i);
    r.backLed[i] = record.Get16(kAdjustBackOffset + kAdjustLeds + 2 * i);
  }
}
