/*
 * Builds the configuration dialog from a fixed template whose item list is never filled. Only
 * Close and a close request act, and both end the dialog with kIdClose, so the caller gets the
 * same result whichever way the dialog was closed.
 */
#include "gui/app/CScannerCfgDlg.h"

DialogTemplate CScannerCfgDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Scanner Configration";
  t.caption = "Scanner Configration";
  t.cx = 220;
  t.cy = 74;
  t.controls = {
      {-1, ControlKind::Text, "&Item :", {9, 11, 36, 9}},
      {kIdItems, ControlKind::ComboBox, "", {48, 9, 163, 14}},
      {-1, ControlKind::Text, "&Value :", {9, 30, 36, 9}},
      {kIdValue, ControlKind::Edit, "", {48, 28, 163, 13}},
      {kIdGet, ControlKind::PushButton, "&Get", {48, 52, 50, 15}},
      {kIdSet, ControlKind::PushButton, "&Set", {104, 52, 50, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {161, 52, 50, 15}},
  };
  return t;
}

CScannerCfgDlg::CScannerCfgDlg() : CDialog(MakeTemplate()) {}

bool CScannerCfgDlg::OnInitDialog() {
  LocalizeDialog();
  return true;
}

void CScannerCfgDlg::OnCommand(int id, int code) {
  // Only button clicks matter here; notifications from the combo box and the edit box fall through
  // with no effect.
  if (code != kNotifyClicked) return;
  // Get (3) and Set (2) have no item to work on.
  if (id == kIdClose) EndDialog(kIdClose);
}

void CScannerCfgDlg::OnCloseRequest() { EndDialog(kIdClose); }
