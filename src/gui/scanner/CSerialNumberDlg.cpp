/*
 * Reads the scanner's serial number into serial_ on open and writes the edited text when Set,
 * which carries the OK id, is pressed. serial_ changes only after the write succeeds, so
 * GetSerialNumber after the dialog reflects what reached the scanner.
 */
#include "gui/scanner/CSerialNumberDlg.h"

#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CSerialNumberDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Serial Number";
  t.caption = "Serial Number";
  t.cx = 200;
  t.cy = 86;
  t.controls = {
      {-1, ControlKind::Text,
       "Two alphabets and six digits will be registered by our factory like below.  DM000001",
       {9, 8, 182, 26}},
      {-1, ControlKind::Text, "&Serial No :", {9, 40, 46, 9}},
      {kIdSerial, ControlKind::Edit, "", {58, 38, 133, 13}},
      {kIdSet, ControlKind::DefaultButton, "&Set", {86, 63, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "&Close", {141, 63, 50, 15}},
  };
  return t;
}

CSerialNumberDlg::CSerialNumberDlg() : CDialog(MakeTemplate()) {}

bool CSerialNumberDlg::OnInitDialog() {
  LocalizeDialog();
  // A failed read leaves serial_ empty, and the edit opens blank.
  SwallowCommandErrors([&] { serial_ = GetScanner().ReadSerialNumber(); });
  SetDlgItemText(kIdSerial, serial_);
  return true;
}

void CSerialNumberDlg::OnOK() {
  std::string text = GetDlgItemText(kIdSerial);
  // A serial number that did not reach the scanner must not look stored: the error is
  // shown and the dialog stays open.
  if (!ShowCommandErrors(this, [&] { GetScanner().SetSerialNumber(text); })) return;
  // serial_ keeps at most the first 16 characters; a 20-character entry keeps characters 1 to 16.
  serial_ = text.substr(0, 16);
  EndDialog(kIdOk);
}
