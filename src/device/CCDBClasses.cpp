// Templates of the named command blocks and parameter records. Each class is nothing but
// its template and length, so their constructors share this file instead of eleven
// one-line sources. Only non-zero bytes are listed; the rest of each template is zero.
#include <array>

#include "device/CCDB_AdjustData.h"
#include "device/CCDB_DefineAddScanModeData.h"
#include "device/CCDB_DefineFilterScanModeData.h"
#include "device/CCDB_DefineImprinterScanModeData.h"
#include "device/CCDB_DefineScanModeData.h"
#include "device/CCDB_DefineTimeDateScanModeData.h"
#include "device/CCDB_LightAdjMode.h"
#include "device/CCDB_Read.h"
#include "device/CCDB_SendShading.h"
#include "device/CCDB_SetWindow.h"
#include "device/CCDB_SetWindowData.h"

namespace {

// Scan mode pages: a 4-byte zero header, then page code and page length.
constexpr uint8_t kPageHeaderSize = 4;

constexpr std::array<uint8_t, CCDB_Read::kLength> kRead = {0x28};
constexpr std::array<uint8_t, CCDB_SetWindow::kLength> kSetWindow = {
    0x24, 0, 0, 0, 0, 0, 0, 0, CCDB_SetWindowData::kLength, 0};
constexpr std::array<uint8_t, CCDB_SendShading::kLength> kSendShading = {0x2A};

constexpr std::array<uint8_t, CCDB_SetWindowData::kLength> MakeWindowRecord() {
  std::array<uint8_t, CCDB_SetWindowData::kLength> t{};
  t[7] = 0x2C;  // window descriptor length: 44 bytes follow the 8-byte header
  t[38] = 0x10;
  return t;
}
constexpr auto kSetWindowData = MakeWindowRecord();

template <size_t N>
constexpr std::array<uint8_t, N> MakeScanModePage(uint8_t page, uint8_t byte7) {
  std::array<uint8_t, N> t{};
  t[kPageHeaderSize] = page;
  t[kPageHeaderSize + 1] = static_cast<uint8_t>(N - kPageHeaderSize - 2);
  t[7] = byte7;
  return t;
}
constexpr auto kScanMode = MakeScanModePage<CCDB_DefineScanModeData::kLength>(0x32, 1);
constexpr auto kFilterScanMode = MakeScanModePage<CCDB_DefineFilterScanModeData::kLength>(0x36, 3);
constexpr auto kAddScanMode = MakeScanModePage<CCDB_DefineAddScanModeData::kLength>(0x30, 0);
constexpr auto kImprinterScanMode =
    MakeScanModePage<CCDB_DefineImprinterScanModeData::kLength>(0x34, 0);
constexpr auto kTimeDateScanMode =
    MakeScanModePage<CCDB_DefineTimeDateScanModeData::kLength>(0x37, 0);

// The two adjustment records start cleared; every field is filled by the caller or the device.
constexpr std::array<uint8_t, CCDB_AdjustData::kLength> kAdjustData{};
constexpr std::array<uint8_t, CCDB_LightAdjMode::kLength> kLightAdjMode{};

}  // namespace

CCDB_Read::CCDB_Read() : CCDB(kRead) {}
CCDB_SetWindow::CCDB_SetWindow() : CCDB(kSetWindow) {}
CCDB_SetWindowData::CCDB_SetWindowData() : CCDB(kSetWindowData) {}
CCDB_DefineScanModeData::CCDB_DefineScanModeData() : CCDB(kScanMode) {}
CCDB_DefineFilterScanModeData::CCDB_DefineFilterScanModeData() : CCDB(kFilterScanMode) {}
CCDB_DefineAddScanModeData::CCDB_DefineAddScanModeData() : CCDB(kAddScanMode) {}
CCDB_DefineImprinterScanModeData::CCDB_DefineImprinterScanModeData() : CCDB(kImprinterScanMode) {}
CCDB_DefineTimeDateScanModeData::CCDB_DefineTimeDateScanModeData() : CCDB(kTimeDateScanMode) {}
CCDB_AdjustData::CCDB_AdjustData() : CCDB(kAdjustData) {}
CCDB_LightAdjMode::CCDB_LightAdjMode() : CCDB(kLightAdjMode) {}
CCDB_SendShading::CCDB_SendShading() : CCDB(kSendShading) {}
