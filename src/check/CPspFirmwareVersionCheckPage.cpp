#include "check/CPspFirmwareVersionCheckPage.h"

#include "app/Log.h"
#include "app/ToolIni.h"
#include "device/CCmdError.h"
#include "scanner/CScanner.h"
#include "scanner/ScannerRecords.h"

namespace {

// Far more than any firmware has; the device ends the list with an absent part.
constexpr uint16_t kMaxParts = 64;
constexpr const char* kDfdPart = "DFD SUB";

}  // namespace

int CPspFirmwareVersionCheckPage::Check() {
  std::string report = "Firmware Version Check\r\n";
  bool failed = false;
  int listed = 0;
  for (uint16_t index = 0; index < kMaxParts; ++index) {
    PartVersion part;
    try {
      part = Scanner().ReadPartVersion(index);
    } catch (const CCmdError&) {
      break;
    }
    if (!part.present) break;
    WriteLog("DeviceName = %s\n", part.name.c_str());
    WriteLog("Version = %s\n", part.version.c_str());
    if (part.name == kDfdPart && !includeDfd_) continue;
    const std::string expected = ReadToolIniString(SectionName(), part.name, "????");
    const bool ok = part.version == expected;
    failed = failed || !ok;
    ++listed;
    report += part.name + " = " + part.version + (ok ? " ............. OK!" : " ########NG########") + "\r\n";
  }
  // A scanner that lists no part at all has not shown the versions it must have.
  if (listed == 0) failed = true;
  {
    std::lock_guard lock(reportMutex_);
    report_ = report;
  }
  QueueStatus(report);
  if (failed) {
    SetNG();
    return -1;
  }
  SetOK();
  return 0;
}

std::string CPspFirmwareVersionCheckPage::Report() const {
  std::lock_guard lock(reportMutex_);
  return report_;
}
