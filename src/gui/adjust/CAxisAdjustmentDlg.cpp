/*
 * Live view of the scanner's scan profile. Start reads one profile and, if that works, reads again
 * on every timer tick until Stop or a failed read. Each read resets the area control to the
 * profile's length and redraws the view. ShowProfile shows statistics for the shown stretch and
 * for the stored left and right ranges, logs them while a profile exists, and plots the shown
 * stretch.
 */
#include "gui/adjust/CAxisAdjustmentDlg.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "adjust/CAdjustReader.h"
#include "app/CKdvArchiveLong.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Each value is loaded through a fresh archive.
int LoadValue(const ProfileLong& value) {
  CKdvArchiveLong archive;
  return LoadArchiveLong(archive, value);
}

}  // namespace

DialogTemplate CAxisAdjustmentDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Axis Adjustment (174)";
  t.caption = "Axis Adjustment";
  t.cx = 330;
  t.cy = 206;
  t.controls = {
      {kIdGraph, ControlKind::Picture, "Static", {7, 7, 316, 120}, kSunken},
      {-1, ControlKind::Text, "Start", {7, 134, 24, 8}},
      {kIdAreaStart, ControlKind::Edit, "", {34, 132, 40, 12}, kNumber | kAlignRight | kReadOnly},
      {kIdAreaSpin, ControlKind::Spin, "", {74, 132, 12, 12}, kStyleNone, kIdAreaStart},
      {kIdStats, ControlKind::Text, "", {96, 134, 227, 8}},
      {kIdLeftStats, ControlKind::Text, "", {96, 146, 227, 8}},
      {kIdRightStats, ControlKind::Text, "", {96, 158, 227, 8}},
      {kIdStart, ControlKind::DefaultButton, "&Start", {7, 184, 60, 15}},
      {kIdCenter, ControlKind::PushButton, "C&enter", {72, 184, 60, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {263, 184, 60, 15}},
  };
  return t;
}

CAxisAdjustmentDlg::CAxisAdjustmentDlg() : CDialog(MakeTemplate()) {}

bool CAxisAdjustmentDlg::OnInitDialog() {
  LocalizeDialog();
  offset_ = LoadValue(profile::kAxisAdjustmentOffset);
  gain_ = LoadValue(profile::kAxisAdjustmentGain);
  visibleRange_ = LoadValue(profile::kAxisAdjustmentVisibleRange);
  leftRange_ = LoadValue(profile::kAxisAdjustmentLeftRange);
  rightRange_ = LoadValue(profile::kAxisAdjustmentRightRange);
  leftStart_ = LoadValue(profile::kAxisAdjustmentLeftStart);
  rightStart_ = LoadValue(profile::kAxisAdjustmentRightStart);
  area_ = CAreaMoveSpinButtonCtrl(Spin(kIdAreaSpin));
  // No profile yet, so the line width is 0.
  area_.SetArea(0, visibleRange_);
  return true;
}

void CAxisAdjustmentDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  if (id == kIdStart) StartOrStop();
  if (id == kIdCenter) {
    area_.Center();
    ShowProfile();
  }
  if (id == kIdClose) {
    KillTimer(kTimerRead);
    // The dialog's result is the Close button's id.
    EndDialog(kIdClose);
  }
}

void CAxisAdjustmentDlg::OnNotify(int id, int code) {
  if (id != kIdAreaSpin || code != kNotifyDeltaPos) return;
  area_.Snap();
  ShowProfile();
}

void CAxisAdjustmentDlg::StartOrStop() {
  if (reading_) {
    KillTimer(kTimerRead);
    reading_ = false;
    SetDlgItemText(kIdStart, "&Start");
    return;
  }
  ReadProfile();
  if (profile_.empty()) return;  // the error was shown; stay stopped
  reading_ = true;
  SetDlgItemText(kIdStart, "S&top");
  SetTimer(kTimerRead, kReadIntervalMs);
}

void CAxisAdjustmentDlg::OnTimer(int id) {
  if (id != kTimerRead) return;
  ReadProfile();
  if (profile_.empty()) {
    // A failed read stops the live view instead of repeating the message every tick.
    KillTimer(kTimerRead);
    reading_ = false;
    SetDlgItemText(kIdStart, "&Start");
  }
}

void CAxisAdjustmentDlg::ReadProfile() {
  CSumBuf line;
  // Killed even when not reading; it is set again only when reading and the read worked.
  KillTimer(kTimerRead);  // no tick while a message box is open
  bool read = ShowCommandErrors(this, [&] { CAdjustReader(GetScanner()).ReadScanProfile(line); });
  profile_.clear();
  // On failure the profile stays empty, which is what StartOrStop and OnTimer test for.
  if (read) profile_.assign(line.Values().begin(), line.Values().end());
  if (reading_ && read) SetTimer(kTimerRead, kReadIntervalMs);
  // SetArea clamps the start again to the new length.
  area_.SetArea(static_cast<long>(profile_.size()), visibleRange_);
  ShowProfile();
}

void CAxisAdjustmentDlg::ShowProfile() {
  long start = area_.GetStart();
  AxisProfileStats shown = AxisProfileStats::Of(profile_, start, area_.GetVisible());
  AxisProfileStats left = AxisProfileStats::Of(profile_, leftStart_, leftRange_);
  AxisProfileStats right = AxisProfileStats::Of(profile_, rightStart_, rightRange_);
  SetDlgItemText(kIdStats, shown.LogText());
  SetDlgItemText(kIdLeftStats, left.LogText("Left "));
  SetDlgItemText(kIdRightStats, right.LogText("Right "));
  // The texts are always set, but only logged when there is a profile.
  if (!profile_.empty()) {
    WriteLog("%s\n", shown.LogText().c_str());
    WriteLog("%s\n", left.LogText("Left ").c_str());
    WriteLog("%s\n", right.LogText("Right ").c_str());
  }

  // The graph: the shown stretch across the width; a level v is drawn at height
  // (v − offset) × gain / 100 pixels above the bottom (12-bit levels in a small window).
  QWidget* graph = GetDlgItem(kIdGraph);
  if (!graph) return;
  int width = std::max(1, graph->width());
  int height = std::max(1, graph->height());
  QPixmap picture(width, height);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(QColor(0, 0, 160));
  // Fewer values left than the visible width cuts the plot: a profile of 100 values from start 0
  // with 250 visible plots 100; an empty profile plots none.
  long visible = std::min<long>(area_.GetVisible(), static_cast<long>(profile_.size()) - start);
  QPoint previous;
  for (long i = 0; i < visible; ++i) {
    long v = static_cast<long>(profile_[static_cast<size_t>(start + i)]);
    // Spreads the points over the width: with 100 points and width 317, x = i × 316 / 99.
    int x = static_cast<int>(i * (width - 1) / std::max(1L, visible - 1));
    // Example: v = 3200 gives 200; with offset 100 and gain 50, (200 − 100) × 50 / 100 = 50 pixels
    // above the bottom, clamped to the picture's height.
    int y = height - 1 - static_cast<int>(std::clamp<long>((v / 16 - offset_) * gain_ / 100, 0, height - 1));
    QPoint point(x, y);
    if (i > 0) painter.drawLine(previous, point);
    previous = point;
  }
  painter.end();
  SetItemPicture(kIdGraph, picture);
}
