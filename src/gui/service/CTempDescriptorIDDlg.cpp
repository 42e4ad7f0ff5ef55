/*
 * A single-edit dialog for a temporary descriptor ID, whose only setup is limiting the edit's
 * length to kMaxLength.
 */
#include "gui/service/CTempDescriptorIDDlg.h"

#include <QLineEdit>

DialogTemplate CTempDescriptorIDDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Temp Descriptor ID";
  t.caption = "Temp Descriptor ID";
  t.cx = 150;
  t.cy = 52;
  t.controls = {
      {kIdText, ControlKind::Edit, "", {7, 9, 136, 13}},
      {kIdOk, ControlKind::DefaultButton, "OK", {29, 30, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {86, 30, 50, 15}},
  };
  return t;
}

CTempDescriptorIDDlg::CTempDescriptorIDDlg() : CDialog(MakeTemplate()) {}

bool CTempDescriptorIDDlg::OnInitDialog() {
  LocalizeDialog();
  // qobject_cast yields null when the control is not a QLineEdit, in which case the length limit
  // is simply not applied.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdText))) edit->setMaxLength(kMaxLength);
  return true;
}
