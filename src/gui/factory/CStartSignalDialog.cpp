/*
 * Waits until the check callback has returned true on consecutive ticks for holdMs, showing the
 * time left; a false tick starts the count over. The dialog ends with kIdOk once held long enough,
 * and with kResultNoCheck at once when no callback was given.
 */
#include "gui/factory/CStartSignalDialog.h"

#include <algorithm>

DialogTemplate CStartSignalDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "Start Signal";
  t.caption = "Start Signal";
  t.cx = 200;
  t.cy = 82;
  t.controls = {
      {kIdPrompt, ControlKind::Text, "", {10, 10, 180, 30}, kNoPrefix},
      {kIdRemaining, ControlKind::Text, "", {10, 44, 100, 12}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {133, 60, 57, 15}},
  };
  return t;
}

CStartSignalDialog::CStartSignalDialog(std::string prompt, int holdMs, std::function<bool()> check)
    : CDialog(MakeTemplate()), prompt_(std::move(prompt)), holdMs_(holdMs), check_(std::move(check)) {}

bool CStartSignalDialog::OnInitDialog() {
  LocalizeDialog();
  if (!check_) {
    EndDialog(kResultNoCheck);
    return true;
  }
  SetDlgItemText(kIdPrompt, prompt_);
  ShowRemaining();
  SetTimer(kTimerCheck, kTickMs);
  return true;
}

void CStartSignalDialog::ShowRemaining() {
  // Time left is shown in seconds with one decimal and never below zero: hold 2000 and held 1300
  // leave 700, shown as "0.7".
  const int remaining = std::max(holdMs_ - heldMs_, 0);
  SetDlgItemText(kIdRemaining, std::to_string(remaining / 1000) + "." + std::to_string(remaining % 1000 / 100));
}

void CStartSignalDialog::OnTimer(int id) {
  if (id != kTimerCheck) return;
  // Any false result resets the held time to zero.
  heldMs_ = check_() ? heldMs_ + kTickMs : 0;
  ShowRemaining();
  if (heldMs_ >= holdMs_) {
    KillTimer(kTimerCheck);
    EndDialog(kIdOk);
  }
}
