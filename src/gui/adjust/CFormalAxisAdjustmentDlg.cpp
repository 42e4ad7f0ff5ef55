/*
 * Reads one raw adjustment line from the scanner and shows the distances AxisMarks measures in it,
 * one read-only field per distance; Measure runs on open and on each Measure click.
 */
#include "gui/adjust/CFormalAxisAdjustmentDlg.h"

#include "adjust/CAdjustReader.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CFormalAxisAdjustmentDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Axis Adjustment (193)";
  t.caption = "Axis Adjustment";
  t.cx = 250;
  // The height leaves one 15-unit row per distance plus margins and the button row, which sits 22
  // units above the bottom.
  t.cy = 30 + AxisMarks::kDistanceCount * 15 + 24;
  for (int i = 0; i < AxisMarks::kDistanceCount; ++i) {
    int y = 8 + i * 15;
    t.controls.push_back({-1, ControlKind::Text, AxisMarks::Labels()[static_cast<size_t>(i)], {7, y + 2, 170, 8}});
    t.controls.push_back({kIdFirstDistance + i, ControlKind::Edit, "", {180, y, 60, 12}, kReadOnly | kAlignRight});
  }
  int buttons = t.cy - 22;
  t.controls.push_back({kIdMeasure, ControlKind::DefaultButton, "&Measure", {7, buttons, 60, 15}});
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {183, buttons, 60, 15}});
  return t;
}

CFormalAxisAdjustmentDlg::CFormalAxisAdjustmentDlg() : CDialog(MakeTemplate()) {}

bool CFormalAxisAdjustmentDlg::OnInitDialog() {
  LocalizeDialog();
  Measure();
  return true;
}

void CFormalAxisAdjustmentDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  if (id == kIdMeasure) Measure();
  if (id == kIdClose) EndDialog(kIdClose);
}

void CFormalAxisAdjustmentDlg::Measure() {
  CSumBuf line;
  // Cleared first so a failed read shows every field as AxisMarks::Text of an empty distance
  // rather than the previous measurement.
  distances_ = {};
  if (ShowCommandErrors(this, [&] { CAdjustReader(GetScanner()).ReadAdjustLineRaw(line); }))
    distances_ = AxisMarks::Measure(line.Values());
  for (int i = 0; i < AxisMarks::kDistanceCount; ++i)
    SetDlgItemText(kIdFirstDistance + i, AxisMarks::Text(distances_[static_cast<size_t>(i)]));
}
