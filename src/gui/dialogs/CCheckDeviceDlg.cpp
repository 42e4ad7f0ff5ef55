/*
 * Shows a scanner's firmware parts with their versions, its serial number and its recent error
 * log, and opens the imprinter checks. OnInitDialog sets up both lists' columns, then reads the
 * parts and the serial number; the error log stays empty until Update is pressed. Scanner commands
 * run inside guards that return whether the work succeeded: SwallowCommandErrors for the reads
 * done on opening, and ShowCommandErrors, which also takes the dialog, for what the operator
 * starts. The four string vectors mirror the rows shown.
 */
#include "gui/dialogs/CCheckDeviceDlg.h"

#include "app/Log.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/dialogs/CCheckImprinterDlg.h"
#include "gui/dialogs/ImprinterCommands.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CCheckDeviceDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Check Device";
  t.caption = "Check Device";
  t.cx = 262;
  t.cy = 246;
  t.controls = {
      {-1, ControlKind::Text, "Device List :", {7, 7, 120, 9}},
      {kIdDevices, ControlKind::ListView, "", {7, 18, 248, 72}, kGridLines},
      {-1, ControlKind::Text, "S&erial Number :", {7, 99, 60, 9}},
      {kIdSerial, ControlKind::Edit, "", {70, 97, 119, 13}},
      {kIdSetSerial, ControlKind::PushButton, "&Set", {196, 96, 59, 15}},
      {-1, ControlKind::Text, "Last Error Logs :", {7, 119, 120, 9}},
      {kIdErrorLog, ControlKind::ListView, "", {7, 130, 182, 109}, kGridLines},
      {kIdUpdate, ControlKind::PushButton, "&Update", {196, 130, 59, 15}},
      {-1, ControlKind::GroupBox, "Imprinter", {193, 151, 65, 67}},
      {kIdImprinterCheck, ControlKind::PushButton, "&Imprinter Check", {196, 162, 59, 15}},
      {kIdCartridge, ControlKind::PushButton, "C&artridge", {196, 180, 59, 15}},
      {kIdFlush, ControlKind::PushButton, "Impirnter Flush", {196, 198, 59, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {196, 224, 59, 15}},
  };
  return t;
}

CCheckDeviceDlg::CCheckDeviceDlg() : CDialog(MakeTemplate()) {}

void CCheckDeviceDlg::SetUpList(int id, const char* first, const char* second) {
  CListViewCtrl list = ListView(id);
  // The second column takes the remainder so odd widths are fully used: a client width of 249
  // gives columns of 124 and 125.
  int width = list.GetClientWidth();
  list.InsertColumn(0, Translate(first), width / 2);
  list.InsertColumn(1, Translate(second), width - width / 2);
  list.SetGridLines(true);
}

bool CCheckDeviceDlg::OnInitDialog() {
  LocalizeDialog();
  SetUpList(kIdDevices, "Device", "Version");
  SetUpList(kIdErrorLog, "Error Code", "Time");
  ReadDeviceList();
  std::string serial;
  // A failed read leaves serial empty, so the field shows nothing and opening goes on.
  SwallowCommandErrors([&] { serial = GetScanner().ReadServicePage().GetSerialNumber(); });
  SetDlgItemText(kIdSerial, serial);
  // The error log starts empty; only UpdateErrorLog fills it.
  errorCodes_.clear();
  errorTimes_.clear();
  ListView(kIdErrorLog).DeleteAllItems();
  return true;
}

void CCheckDeviceDlg::ReadDeviceList() {
  deviceNames_.clear();
  deviceVersions_.clear();
  CScannerKestrel& scanner = GetScanner();
  // Parts are read by index from 0 up to kMaxParts; the first failed read or the first part not
  // present ends the list, so parts after such a gap are not listed.
  for (int index = 0; index < kMaxParts; ++index) {
    PartVersion part;
    if (!SwallowCommandErrors([&] { part = scanner.ReadPartVersion(static_cast<uint16_t>(index)); }) ||
        !part.present) {
      break;
    }
    WriteLog("DeviceName = %s\n", part.name.c_str());
    WriteLog("Version = %s\n", part.version.c_str());
    deviceNames_.push_back(part.name);
    deviceVersions_.push_back(part.version);
  }
  // The rows are rebuilt from the vectors, so the list and DeviceNames/DeviceVersions agree.
  CListViewCtrl list = ListView(kIdDevices);
  list.DeleteAllItems();
  for (size_t i = 0; i < deviceNames_.size(); ++i) {
    int row = list.InsertItem(static_cast<int>(i), deviceNames_[i]);
    list.SetItemText(row, 1, deviceVersions_[i]);
  }
}

void CCheckDeviceDlg::SetSerialNumber() {
  std::string text = GetDlgItemText(kIdSerial);
  ShowCommandErrors(this, [&] {
    CScannerKestrel& scanner = GetScanner();
    // The whole service page is read and written back, so every field but the serial number keeps
    // the value just read.
    CServiceData page = scanner.ReadServicePage();
    // The field keeps a terminating zero: at most 15 characters are stored.
    page.SetSerialNumber(text.substr(0, CServiceData::kSerialNumberLength - 1));
    scanner.WriteServiceData(page);
  });
}

void CCheckDeviceDlg::UpdateErrorLog() {
  errorCodes_.clear();
  errorTimes_.clear();
  CListViewCtrl list = ListView(kIdErrorLog);
  list.DeleteAllItems();
  std::vector<std::string> times;
  std::vector<std::string> codes;
  // The vectors and rows are cleared before the read, so a failed read leaves an empty log rather
  // than old entries.
  if (!ShowCommandErrors(this, [&] { GetScanner().ReadTimeLog(kErrorLogRecords, times, codes); })) {
    return;
  }
  errorCodes_ = codes;
  errorTimes_ = times;
  // Rows stop at the shorter of the two lists; extra codes or times are not shown.
  for (size_t i = 0; i < codes.size() && i < times.size(); ++i) {
    int row = list.InsertItem(static_cast<int>(i), codes[i]);
    list.SetItemText(row, 1, times[i]);
  }
}

bool CCheckDeviceDlg::OnKeyDown(int qtKey, int focusId) {
  // Enter in the serial number field must not close the dialog or press a button.
  return focusId == kIdSerial && (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter);
}

// Only click notifications are handled; Close and the Cancel id both end the dialog with
// kIdCancel.
void CCheckDeviceDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdSetSerial:
      SetSerialNumber();
      break;
    case kIdUpdate:
      UpdateErrorLog();
      break;
    // The imprinter dialog runs modally, so this handler returns only when it closes.
    case kIdImprinterCheck: {
      CCheckImprinterDlg imprinter;
      imprinter.DoModal();
      break;
    }
    case kIdCartridge:
      ShowCommandErrors(this, [] { MoveCartridgeToExchangePosition(); });
      break;
    case kIdFlush:
      ShowCommandErrors(this, [] { GetScanner().ImprinterControl(1); });
      break;
    case kIdClose:
    case kIdCancel:
      EndDialog(kIdCancel);
      break;
    default:
      break;
  }
}
