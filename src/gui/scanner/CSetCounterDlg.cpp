/*
 * Shows the scanner's total page count and writes a new one when Set is pressed, but only if the
 * edit was changed. Any whole number in the signed 32-bit range is accepted, negatives included.
 * The write runs inside a wait dialog, and the dialog then closes.
 */
#include "gui/scanner/CSetCounterDlg.h"

#include <cstdint>
#include <limits>

#include "device/CCmdError.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CWaitDialog.h"
#include "gui/framework/NumberText.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/DocumentLength.h"

DialogTemplate CSetCounterDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Change Counter";
  t.caption = "Change Counter";
  t.cx = 186;
  t.cy = 62;
  t.controls = {
      {-1, ControlKind::Text, "&Total Count :", {9, 12, 56, 9}},
      {kIdCount, ControlKind::Edit, "", {68, 10, 108, 13}, kAlignRight},
      {kIdSet, ControlKind::DefaultButton, "&Set", {72, 38, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "&Close", {126, 38, 50, 15}},
  };
  return t;
}

CSetCounterDlg::CSetCounterDlg() : CDialog(MakeTemplate()) {}

bool CSetCounterDlg::OnInitDialog() {
  LocalizeDialog();
  // Stays -1, and is shown as -1, if the read fails.
  int32_t count = -1;
  SwallowCommandErrors([&] { count = GetScanner().ReadTotalCount(); });
  SetDlgItemInt(kIdCount, count);
  // Filling the edit marks it as modified, so the mark is cleared here; an untouched edit then
  // makes OnOK close without writing.
  SetItemModified(kIdCount, false);
  return true;
}

void CSetCounterDlg::OnOK() {
  if (IsItemModified(kIdCount)) {
    std::optional<int64_t> count =
        ParseWholeNumber(GetDlgItemText(kIdCount), std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max());
    // Text that is no count must not become a count of 0.
    if (!count) {
      MessageBox(Translate(kInvalidParameterError));
      return;
    }
    CWaitDialog wait;
    // The parsed value is narrowed inside the capture, which is lossless because the parse already
    // limited it to the int32_t range.
    wait.Run([value = static_cast<int32_t>(*count)] {
      GetScanner().SetTotalCount(value);
      return 0;
    });
  }
  // Also reached when nothing was edited.
  EndDialog(kIdOk);
}
