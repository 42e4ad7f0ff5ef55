/*
 * Shows whether sleep mode is on and switches it with two radio buttons. The current state is
 * inferred from the scanner's sleep time, and OnOK passes only the on or off choice to
 * SetSleepMode, staying open if that call fails.
 */
#include "gui/scanner/CSetSleepModeDlg.h"

#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CSetSleepModeDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Set Sleep Mode";
  t.caption = "Set Sleep Mode";
  t.cx = 160;
  t.cy = 74;
  t.controls = {
      {-1, ControlKind::GroupBox, "Sleep Mode", {7, 5, 146, 42}},
      {kIdOn, ControlKind::RadioButton, "Sleep Mode &On", {16, 17, 128, 10}, kGroupStart},
      {kIdOff, ControlKind::RadioButton, "Sleep Mode O&ff", {16, 30, 128, 10}},
      {kIdOk, ControlKind::DefaultButton, "&OK", {48, 53, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "&Cancel", {103, 53, 50, 15}},
  };
  return t;
}

CSetSleepModeDlg::CSetSleepModeDlg() : CDialog(MakeTemplate()) {}

bool CSetSleepModeDlg::OnInitDialog() {
  LocalizeDialog();
  uint32_t sleepTime = 0;
  SwallowCommandErrors([&] { sleepTime = GetScanner().ReadSleepTime(); });
  // Any non-zero sleep time counts as on, and a failed read leaves 0, which selects off.
  CheckRadioButton(kIdOn, kIdOff, sleepTime != 0 ? kIdOn : kIdOff);
  return true;
}

void CSetSleepModeDlg::OnOK() {
  bool on = IsItemChecked(kIdOn);
  // Only the flag is passed, so the sleep time that results is decided inside SetSleepMode.
  if (!ShowCommandErrors(this, [&] { GetScanner().SetSleepMode(on); })) return;
  EndDialog(kIdOk);
}
