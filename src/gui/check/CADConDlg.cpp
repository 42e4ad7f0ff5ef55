/*
 * Lays out the channel fields and the averaging controls, then runs a 100 ms timer. Each tick
 * feeds the scanner into CAdConverterMonitor and writes its per-channel means into the fields.
 * count_ is loaded at init, follows every valid typed count and is stored on destroy. The DFD mode
 * is toggled through the monitor and switched off on destroy.
 */
#include "gui/check/CADConDlg.h"

#include <string>

#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CADConDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "AD Converter Monitor";
  t.caption = "AD Converter Monitor";
  t.cx = 210;
  t.cy = 166;
  // Two columns of eight channels.
  for (int n = 0; n < static_cast<int>(CAdConverterMonitor::kChannels); ++n) {
    // Channels 0..7 go in the left column and 8 and up in the right, with rows 16 units apart. For
    // example, channel 10 sits at x 107, y 7 + 2*16 = 39, with its label 2 units lower.
    const int x = n < 8 ? 7 : 107;
    const int y = 7 + (n % 8) * 16;
    t.controls.push_back({-1, ControlKind::Text, "Channel" + std::to_string(n) + " :", {x, y + 2, 46, 9}});
    t.controls.push_back({kIdFirstChannel + n, ControlKind::Edit, "", {x + 48, y, 40, 13}, kReadOnly | kAlignRight});
  }
  t.controls.push_back({-1, ControlKind::Text, "&Average :", {7, 140, 36, 9}});
  t.controls.push_back({kIdAverage, ControlKind::Edit, "", {44, 138, 30, 13}, kNumber | kAlignRight});
  t.controls.push_back({kIdAverageSpin, ControlKind::Spin, "", {74, 138, 9, 13}, kStyleNone, kIdAverage});
  t.controls.push_back({kIdDfdAdjust, ControlKind::CheckBox, "DFD Adj", {92, 139, 50, 11}});
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {150, 137, 53, 15}});
  return t;
}

CADConDlg::CADConDlg() : CDialog(MakeTemplate()) {}

bool CADConDlg::OnInitDialog() {
  LocalizeDialog();
  const int32_t loaded = LoadArchiveLong(count_, profile::kAdConverterChataCount);
  // A stored count outside the limits would never average sensibly; start from the default.
  monitor_.SetCount(CAdConverterMonitor::IsValidCount(loaded) ? loaded : CAdConverterMonitor::kMinCount);
  // count_ takes the validated count, so a rejected stored value is replaced when OnDestroy stores
  // it back.
  count_ = monitor_.GetCount();
  monitor_.Clear();
  Spin(kIdAverageSpin).SetRange(CAdConverterMonitor::kMinCount, CAdConverterMonitor::kMaxCount);
  SetDlgItemInt(kIdAverage, monitor_.GetCount());
  CheckItem(kIdDfdAdjust, monitor_.IsDfdAdjustOn());
  SetTimer(kPollTimer, kPollMs);
  return true;
}

void CADConDlg::OnAverageChanged() {
  const std::optional<long long> typed = GetDlgItemInt(kIdAverage);
  // An empty or non-numeric field yields no value and is treated like an out-of-range number.
  const bool valid = typed && CAdConverterMonitor::IsValidCount(*typed);
  if (!valid) {
    // What the user typed outside the limits gives way at once to the count in force.
    if (IsItemModified(kIdAverage)) SetDlgItemInt(kIdAverage, monitor_.GetCount());
    return;
  }
  // The narrowing cast happens only after IsValidCount has accepted the value.
  monitor_.SetCount(static_cast<int>(*typed));
  count_ = monitor_.GetCount();
}

void CADConDlg::OnTimer(int id) {
  if (id != kPollTimer) return CDialog::OnTimer(id);
  // When Poll returns false or there are no means, the fields keep their last text.
  if (!monitor_.Poll(GetScanner())) return;
  const std::optional<CAdConverterMonitor::Means> means = monitor_.GetMeans();
  if (!means) return;
  for (size_t n = 0; n < means->size(); ++n) {
    const int id = kIdFirstChannel + static_cast<int>(n);
    const std::string text = CAdConverterMonitor::ChannelText((*means)[n]);
    // Rewriting an unchanged text would only make the field flicker.
    if (GetDlgItemText(id) != text) SetDlgItemText(id, text);
  }
}

void CADConDlg::ToggleDfdAdjust() {
  monitor_.ToggleDfdAdjust(GetScanner());
  // The box shows the mode in force, also when the switch failed.
  CheckItem(kIdDfdAdjust, monitor_.IsDfdAdjustOn());
}

void CADConDlg::OnCommand(int id, int code) {
  // Typing in the average field arrives as an edit-change notification. It is handled before the
  // click filter, which would otherwise drop it.
  if (id == kIdAverage && code == kNotifyEditChange) return OnAverageChanged();
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdDfdAdjust:
      ToggleDfdAdjust();
      break;
    case kIdClose:
      EndDialog(kIdCancel);
      break;
    default:
      CDialog::OnCommand(id, code);
      break;
  }
}

void CADConDlg::OnDestroy() {
  KillTimer(kPollTimer);
  // The count is stored even if it never changed, so the value in force always replaces what was
  // loaded.
  StoreArchiveLong(count_);
  monitor_.SwitchDfdAdjustOff(GetScanner());
}
