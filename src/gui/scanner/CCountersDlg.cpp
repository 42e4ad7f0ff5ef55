/*
 * Shows seven service-page counters and the roller count, and lets an administrator edit and write
 * the counters or open the other service-data dialogs. The kCounters table drives all of it. The
 * template builds a label, an edit and a spin for each row. OnInitDialog sets each row's range and
 * read-only state. ShowCounters fills each edit from the 32-bit field at the row's offset, and
 * WriteChangedCounters writes back only the edits marked as modified. Every action that may change
 * the scanner ends in ShowCounters, which rereads the page and clears those marks.
 */
#include "gui/scanner/CCountersDlg.h"

#include <QLineEdit>
#include <optional>
#include <vector>

#include "app/UserLevel.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/NumberText.h"
#include "gui/scanner/CLongSizeDlg.h"
#include "gui/scanner/CSerialNumberDlg.h"
#include "gui/scanner/CSetCounterDlg.h"
#include "gui/scanner/CSetMaximumDocumentSizeDlg.h"
#include "gui/scanner/CSetSleepModeDlg.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/DocumentLength.h"

namespace {

// Upper bound for spins and parsed entries, the largest signed 32-bit value, so every accepted
// value fits the uint32_t written to the scanner.
constexpr int64_t kCounterMax = 0x7FFFFFFF;

// One counter row: the edit id, its label and the byte offset of its 32-bit field.
struct CounterField {
  int id;
  const char* label;
  size_t offset;  // in service page 0
};

const CounterField kCounters[] = {
    {CCountersDlg::kIdTotal, "&Total Count :", CServiceData::kTotalCountOffset},
    {CCountersDlg::kIdJamP01, "P0&1 Jam :", CServiceData::kJamCountP01Offset},
    {CCountersDlg::kIdJamP02, "P0&2 Jam :", CServiceData::kJamCountP02Offset},
    {CCountersDlg::kIdJamP03, "P0&3 Jam :", CServiceData::kJamCountP03Offset},
    {CCountersDlg::kIdReplacement1, "Replacement 1 :", CServiceData::kReplacementCount1Offset},
    {CCountersDlg::kIdReplacement2, "Replacement 2 :", CServiceData::kReplacementCount2Offset},
    {CCountersDlg::kIdReplacement3, "Replacement 3 :", CServiceData::kReplacementCount3Offset},
};

// What the administrator may use in addition.
const int kAdminControls[] = {CCountersDlg::kIdWrite,        CCountersDlg::kIdChangeTotal,
                              CCountersDlg::kIdSerialNumber, CCountersDlg::kIdSleepMode,
                              CCountersDlg::kIdDocumentSize, CCountersDlg::kIdDocumentLength};

}  // namespace

DialogTemplate CCountersDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Counter";
  t.caption = "Counter";
  t.cx = 236;
  t.cy = 176;
  t.controls.push_back({-1, ControlKind::GroupBox, "Counters", {7, 5, 118, 146}});
  int y = 18;
  for (const CounterField& field : kCounters) {
    t.controls.push_back({-1, ControlKind::Text, field.label, {13, y + 2, 52, 9}});
    // Rows step 17 units from y 18, so the seven rows sit at y 18 to 120. After the loop y is 137,
    // which puts the roller line at 141.
    t.controls.push_back({field.id, ControlKind::Edit, "", {66, y, 44, 13}, kAlignRight | kNumber});
    t.controls.push_back(
        {field.id + kSpinOffset, ControlKind::Spin, "", {110, y, 9, 13}, kStyleNone, field.id});
    y += 17;
  }
  t.controls.push_back({-1, ControlKind::Text, "Roller Count :", {13, y + 4, 52, 9}});
  t.controls.push_back({kIdRoller, ControlKind::Text, "", {66, y + 4, 44, 9}, kAlignRight | kNoPrefix});
  t.controls.push_back({-1, ControlKind::GroupBox, "Service Data", {131, 5, 98, 146}});
  const struct {
    int id;
    const char* text;
  } kButtons[] = {{kIdReset, "&Reset"},
                  {kIdWrite, "&Write Counters"},
                  {kIdChangeTotal, "Change T&otal..."},
                  {kIdSerialNumber, "&Serial Number..."},
                  {kIdSleepMode, "Sl&eep Mode..."},
                  {kIdDocumentSize, "&Document Size..."},
                  {kIdDocumentLength, "Document &Length..."}};
  y = 18;
  // Buttons step 18 units from y 18, so the seventh starts at 126 and ends at 141, inside the
  // Service Data group box, which runs from 5 to 151.
  for (const auto& button : kButtons) {
    t.controls.push_back({button.id, ControlKind::PushButton, button.text, {137, y, 86, 15}});
    y += 18;
  }
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {179, 156, 50, 15}});
  return t;
}

CCountersDlg::CCountersDlg() : CDialog(MakeTemplate()) {}

bool CCountersDlg::OnInitDialog() {
  LocalizeDialog();
  bool admin = GetUserLevel() == kUserLevelAdmin;
  for (const CounterField& field : kCounters) {
    Spin(field.id + kSpinOffset).SetRange(0, kCounterMax);
    // Below the administrator the counters are for reading only.
    SetItemReadOnly(field.id, !admin);
    EnableItem(field.id + kSpinOffset, admin);
  }
  // Reset and Close are not in this list, so every user level can use them.
  for (int id : kAdminControls) EnableItem(id, admin);
  ShowCounters();
  return true;
}

void CCountersDlg::ShowCounters() {
  std::optional<CServiceData> page;
  // If the read throws a command error, page stays empty, and every edit and the roller line are
  // blanked rather than showing stale numbers.
  SwallowCommandErrors([&] { page = GetScanner().ReadServicePage(); });
  for (const CounterField& field : kCounters) {
    SetDlgItemText(field.id, page ? std::to_string(page->Get32(field.offset)) : std::string());
    // Clearing the marks after each refresh means Write sends only edits made since the last read.
    SetItemModified(field.id, false);
  }
  SetDlgItemText(kIdRoller, page ? std::to_string(page->GetRollerCount()) : std::string());
}

void CCountersDlg::WriteChangedCounters() {
  std::vector<std::pair<size_t, uint32_t>> changes;
  for (const CounterField& field : kCounters) {
    if (!IsItemModified(field.id)) continue;
    // The first entry that is not a whole number from 0 to kCounterMax aborts the write and puts
    // focus on that edit.
    std::optional<int64_t> value = ParseWholeNumber(GetDlgItemText(field.id), 0, kCounterMax);
    if (!value) {
      MessageBox(Translate(kInvalidParameterError));
      SetFocusItem(field.id);
      return;
    }
    // All changes are collected before anything is sent, so one bad entry stops the whole write
    // before any field reaches the scanner.
    changes.emplace_back(field.offset, static_cast<uint32_t>(*value));
  }
  ShowCommandErrors(this, [&] {
    for (const auto& [offset, value] : changes) GetScanner().SetServiceField32(offset, value);
  });
  // The page is reread even after a failed write, so the edits show what the scanner actually
  // holds.
  ShowCounters();
}

void CCountersDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdReset:
      ShowCommandErrors(this, [] { GetScanner().ResetCounterCommand(); });
      ShowCounters();
      // Returns directly because the refresh is already done. The sub-dialog cases break instead,
      // so the refresh at the end runs after any of them may have changed the page.
      return;
    case kIdWrite:
      WriteChangedCounters();
      return;
    case kIdChangeTotal: {
      CSetCounterDlg dialog;
      dialog.DoModal();
      break;
    }
    case kIdSerialNumber: {
      CSerialNumberDlg dialog;
      dialog.DoModal();
      break;
    }
    case kIdSleepMode: {
      CSetSleepModeDlg dialog;
      dialog.DoModal();
      break;
    }
    case kIdDocumentSize: {
      CSetMaximumDocumentSizeDlg dialog;
      dialog.DoModal();
      break;
    }
    case kIdDocumentLength: {
      CLongSizeDlg dialog;
      dialog.DoModal();
      break;
    }
    case kIdOk:
    case kIdCancel:
      // OK and Cancel both close with kIdCancel, and closing never writes counters.
      EndDialog(kIdCancel);
      return;
    default:
      return;
  }
  ShowCounters();
}
