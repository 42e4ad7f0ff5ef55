/*
 * Chooses between the scanner's two fixed maximum document lengths with a pair of radio buttons,
 * each labelled with its length in millimetres. OnInitDialog reads the current length to preselect
 * a button, and OnOK writes the chosen bound, staying open if the write fails.
 */
#include "gui/scanner/CSetMaximumDocumentSizeDlg.h"

#include <cstdio>

#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

namespace {
// Formats micrometres as millimetres with one decimal: 355600 gives "355.6(mm)" and 1000000 gives
// "1000.0(mm)".
std::string MillimetreText(uint32_t micrometres) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.1f(mm)", micrometres / 1000.0);
  return text;
}
}  // namespace

DialogTemplate CSetMaximumDocumentSizeDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Maximum Document Size";
  t.caption = "Maximum Document Size";
  t.cx = 170;
  t.cy = 74;
  t.controls = {
      {-1, ControlKind::GroupBox, "Maximum Document Length", {7, 5, 156, 42}},
      {kIdLower, ControlKind::RadioButton, "&Normal", {16, 17, 60, 10}, kGroupStart},
      {kIdLowerText, ControlKind::Text, "", {80, 18, 76, 9}},
      {kIdUpper, ControlKind::RadioButton, "&Long", {16, 30, 60, 10}},
      {kIdUpperText, ControlKind::Text, "", {80, 31, 76, 9}},
      {kIdOk, ControlKind::DefaultButton, "OK", {58, 53, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {113, 53, 50, 15}},
  };
  return t;
}

CSetMaximumDocumentSizeDlg::CSetMaximumDocumentSizeDlg() : CDialog(MakeTemplate()) {}

bool CSetMaximumDocumentSizeDlg::OnInitDialog() {
  LocalizeDialog();
  uint32_t length = 0;
  // A failed read leaves length at 0.
  SwallowCommandErrors([&] { length = GetScanner().ReadMaxDocumentLength(); });
  SetDlgItemText(kIdLowerText, MillimetreText(CScanner::GetLowerDocumentLength()));
  SetDlgItemText(kIdUpperText, MillimetreText(CScanner::GetUpperDocumentLength()));
  // Only an exact match with the upper bound selects Long. Any other value, including 0 after a
  // failed read or a length typed into the Document Length dialog, selects Normal.
  CheckRadioButton(kIdLower, kIdUpper,
                   length == CScanner::GetUpperDocumentLength() ? kIdUpper : kIdLower);
  return true;
}

void CSetMaximumDocumentSizeDlg::OnOK() {
  // Only one of the two bounds is ever written from here.
  uint32_t length = IsItemChecked(kIdUpper) ? CScanner::GetUpperDocumentLength()
                                            : CScanner::GetLowerDocumentLength();
  if (!ShowCommandErrors(this, [&] { GetScanner().SetMaxDocumentLength(length); })) return;
  EndDialog(kIdOk);
}
