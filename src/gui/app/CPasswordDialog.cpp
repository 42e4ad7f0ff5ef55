/*
 * Builds the password prompt from a fixed template. On OK it copies the typed word from the edit
 * box into password_ before the base OK handling ends the dialog, and the destructor overwrites
 * that copy with zeros.
 */
#include "gui/app/CPasswordDialog.h"

#include <algorithm>

DialogTemplate CPasswordDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "Password";
  t.caption = "Password";
  t.cx = 186;
  t.cy = 66;
  t.controls = {
      {-1, ControlKind::Text, "&Password :", {9, 12, 50, 9}},
      {kIdPassword, ControlKind::Edit, "", {62, 10, 114, 13}, kPassword},
      {kIdOk, ControlKind::DefaultButton, "OK", {72, 42, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {126, 42, 50, 15}},
  };
  return t;
}

CPasswordDialog::CPasswordDialog() : CDialog(MakeTemplate()) {}

CPasswordDialog::~CPasswordDialog() {
  // Leave no copy of the word behind in freed memory.
  std::fill(password_.begin(), password_.end(), '\0');
}

bool CPasswordDialog::OnInitDialog() {
  LocalizeDialog();
  SetFocusItem(kIdPassword);
  return false;
}

void CPasswordDialog::OnOK() {
  password_ = GetDlgItemText(kIdPassword);
  // The edit box is emptied, so after OK the word is held only in password_, where the destructor
  // can clear it.
  SetDlgItemText(kIdPassword, "");
  CDialog::OnOK();
}
