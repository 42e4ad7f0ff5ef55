/*
 * Edits the maximum document length in millimetres, while the scanner stores micrometres.
 * OnInitDialog reads the current length and shows it next to the permitted range. OnOK parses the
 * entry with DocumentLengthFromEntry and writes the result, and the dialog stays open on
 * unreadable text or a failed write.
 */
#include "gui/scanner/CLongSizeDlg.h"

#include <cstdio>

#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/NumberText.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/DocumentLength.h"

DialogTemplate CLongSizeDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Document Length";
  t.caption = "Document Length";
  t.cx = 190;
  t.cy = 62;
  t.controls = {
      {-1, ControlKind::Text, "&Length :", {9, 12, 36, 9}},
      {kIdLength, ControlKind::Edit, "", {48, 10, 50, 13}, kAlignRight},
      {kIdRange, ControlKind::Text, "", {101, 12, 82, 9}, kNoPrefix},
      {kIdOk, ControlKind::DefaultButton, "OK", {78, 38, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {133, 38, 50, 15}},
  };
  return t;
}

CLongSizeDlg::CLongSizeDlg() : CDialog(MakeTemplate()) {}

bool CLongSizeDlg::OnInitDialog() {
  LocalizeDialog();
  uint32_t length = 0;
  // If the read fails, length stays 0 and the edit shows that value.
  SwallowCommandErrors([&] { length = GetScanner().ReadMaxDocumentLength(); });
  char range[64];
  // The bounds are divided by 1000 as integers, so the fraction is dropped: a bound of 355600
  // micrometres shows as 355.
  std::snprintf(range, sizeof range, " mm ( %d - %d)",
                static_cast<int>(CScanner::GetLowerDocumentLength() / 1000),
                static_cast<int>(CScanner::GetUpperDocumentLength() / 1000));
  SetDlgItemText(kIdRange, range);
  SetDlgItemText(kIdLength, MicrometresAsMillimetres(length));
  return true;
}

void CLongSizeDlg::OnOK() {
  std::optional<uint32_t> length = DocumentLengthFromEntry(GetDlgItemText(kIdLength));
  if (!length) {
    MessageBox(Translate(kInvalidParameterError));
    return;
  }
  // ShowCommandErrors returns false on a failed write, which keeps the dialog open with the entry
  // intact.
  if (!ShowCommandErrors(this, [&] { GetScanner().SetMaxDocumentLength(*length); })) return;
  EndDialog(kIdOk);
}
