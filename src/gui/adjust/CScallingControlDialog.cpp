/*
 * Lets the engineer set the factory scale rate, the user scale value and the on/off registration
 * of the left, middle and right positions, and take a preview scan. ReadFromScanner fills the two
 * track bars, keeps the decoded registration in regist_ and remembers its shown millimetre text in
 * shownRegist_. Set compares the edits with that text, writes scale and registration, and adopts
 * the written set. The two adjustment buttons run CAdjustmentDlg modally and re-read everything
 * after it closes; Reset changes only the controls until Set.
 */
#include "gui/adjust/CScallingControlDialog.h"

#include <QPixmap>
#include <algorithm>
#include <optional>

#include "adjust/AdjustmentSelection.h"
#include "adjust/ChartScan.h"
#include "adjust/PaperAdjustSetup.h"
#include "adjust/RegistMillimetres.h"
#include "adjust/ScaleRatePercent.h"
#include "gui/adjust/CAdjustmentDlg.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "platform/ProcessPaths.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/DocumentLength.h"

namespace {

constexpr int kPositionRows[3] = {RegistPositions::kLeft, RegistPositions::kMiddle, RegistPositions::kRight};

}  // namespace

DialogTemplate CScallingControlDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "Scaling Control";
  t.caption = "Scaling Control";
  t.cx = 330;
  t.cy = 222;
  t.controls = {
      {-1, ControlKind::GroupBox, "Scale", {7, 5, 200, 72}},
      {-1, ControlKind::Text, "Factory Scale", {14, 18, 60, 8}},
      {kIdFactoryScale, ControlKind::TrackBar, "", {14, 28, 120, 14}},
      {kIdFactoryPercent, ControlKind::Text, "", {138, 30, 64, 8}, kAlignRight},
      {-1, ControlKind::Text, "User Scale", {14, 46, 60, 8}},
      {kIdUserScale, ControlKind::TrackBar, "", {14, 56, 120, 14}},
      {kIdUserPercent, ControlKind::Text, "", {138, 58, 64, 8}, kAlignRight},

      {-1, ControlKind::GroupBox, "Registration (mm)", {7, 82, 200, 62}},
      {-1, ControlKind::Text, "Left On", {14, 96, 40, 8}},
      {kIdLeftOn, ControlKind::Edit, "", {56, 94, 40, 12}, kAlignRight},
      {-1, ControlKind::Text, "Left Off", {108, 96, 40, 8}},
      {kIdLeftOff, ControlKind::Edit, "", {152, 94, 40, 12}, kAlignRight},
      {-1, ControlKind::Text, "Middle On", {14, 111, 40, 8}},
      {kIdMiddleOn, ControlKind::Edit, "", {56, 109, 40, 12}, kAlignRight},
      {-1, ControlKind::Text, "Middle Off", {108, 111, 40, 8}},
      {kIdMiddleOff, ControlKind::Edit, "", {152, 109, 40, 12}, kAlignRight},
      {-1, ControlKind::Text, "Right On", {14, 126, 40, 8}},
      {kIdRightOn, ControlKind::Edit, "", {56, 124, 40, 12}, kAlignRight},
      {-1, ControlKind::Text, "Right Off", {108, 126, 40, 8}},
      {kIdRightOff, ControlKind::Edit, "", {152, 124, 40, 12}, kAlignRight},

      {kIdSet, ControlKind::PushButton, "&Set", {7, 150, 60, 15}},
      {kIdReset, ControlKind::PushButton, "R&eset", {72, 150, 60, 15}},
      {kIdScaleAdjustment, ControlKind::PushButton, "Scale Rate Ad&justment...", {7, 170, 125, 15}},
      {kIdRegistAdjustment, ControlKind::PushButton, "&Registration Adjustment...", {7, 189, 125, 15}},

      {-1, ControlKind::GroupBox, "Preview", {214, 5, 109, 180}},
      {kIdPreview, ControlKind::Picture, "", {220, 17, 97, 142}, kSunken},
      {kIdScan, ControlKind::PushButton, "Sca&n", {220, 164, 97, 15}},
      {kIdClose, ControlKind::DefaultButton, "&Close", {263, 200, 60, 15}},
  };
  return t;
}

CScallingControlDialog::CScallingControlDialog() : CDialog(MakeTemplate()) {}

// Every preview scan saves to this same fixed path in the temp folder.
std::string CScallingControlDialog::PreviewPath() { return (TempFolder() / "PreViewFront.bmp").string(); }

// Edits come in pairs per position, on before off: position 0 on is kIdLeftOn itself, and position
// 2 off is kIdLeftOn + 5.
int CScallingControlDialog::EditOf(int position, bool on) {
  return kIdLeftOn + position * 2 + (on ? 0 : 1);
}

bool CScallingControlDialog::OnInitDialog() {
  LocalizeDialog();
  ReadFromScanner();
  return true;
}

void CScallingControlDialog::ReadFromScanner() {
  // A value that cannot be read keeps 1.0 (or 0 mm), as after Reset.
  CScannerKestrel& scanner = GetScanner();
  uint16_t factory = ScaleRatePercent::kUnity;
  uint16_t user = ScaleRatePercent::kUnity;
  SwallowCommandErrors([&] { factory = scanner.ReadScaleRate(); });
  SwallowCommandErrors([&] { user = scanner.ReadScaleValue(); });
  ShowScale(kIdFactoryScale, kIdFactoryPercent, factory);
  ShowScale(kIdUserScale, kIdUserPercent, user);
  regist_ = RegistPositions();
  SwallowCommandErrors(
      [&] { regist_ = RegistPositions::Decode(scanner.ReadRegistData(CScanner::kRegistSetExtended)); });
  ShowRegist();
}

void CScallingControlDialog::ShowScale(int trackBar, int percentText, uint16_t value) {
  CTrackBarCtrl bar = TrackBar(trackBar);
  // The range is widened to include the value, so a rate outside unity ± kScaleSpan still gets its
  // own thumb position instead of being clamped to an end.
  int lower = std::min<int>(value, ScaleRatePercent::kUnity - kScaleSpan);
  int upper = std::max<int>(value, ScaleRatePercent::kUnity + kScaleSpan);
  bar.SetRange(lower, upper);
  bar.SetPageSize(33);  // about 0.1 percent
  bar.SetPos(value);
  SetDlgItemText(percentText, ScaleRatePercent::Text(value));
}

void CScallingControlDialog::ShowRegist() {
  for (int row = 0; row < 3; ++row) {
    const RegistPositions::OnOff& values = regist_.positions[kPositionRows[row]];
    // The exact text shown is kept so Set can tell an untouched field from an edited one.
    shownRegist_[row * 2] = RegistMillimetres::Text(values.on);
    shownRegist_[row * 2 + 1] = RegistMillimetres::Text(values.off);
    SetDlgItemText(EditOf(row, true), shownRegist_[row * 2]);
    SetDlgItemText(EditOf(row, false), shownRegist_[row * 2 + 1]);
  }
}

void CScallingControlDialog::OnNotify(int id, int code) {
  if (code != kNotifyScroll) return;
  // Scroll notifications update the percent text while the thumb moves; the scanner is written
  // only by Set.
  if (id == kIdFactoryScale)
    SetDlgItemText(kIdFactoryPercent, ScaleRatePercent::Text(static_cast<uint16_t>(TrackBar(id).GetPos())));
  if (id == kIdUserScale)
    SetDlgItemText(kIdUserPercent, ScaleRatePercent::Text(static_cast<uint16_t>(TrackBar(id).GetPos())));
}

void CScallingControlDialog::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdSet: Set(); break;
    case kIdReset: Reset(); break;
    case kIdScaleAdjustment: RunAdjustment(true); break;
    case kIdRegistAdjustment: RunAdjustment(false); break;
    case kIdScan: PreviewScan(); break;
    case kIdClose: EndDialog(kIdClose); break;
    default: break;
  }
}

void CScallingControlDialog::Set() {
  // Every entry is checked before anything is written.
  RegistPositions wanted = regist_;
  for (int row = 0; row < 3; ++row) {
    for (bool on : {true, false}) {
      std::string text = GetDlgItemText(EditOf(row, on));
      if (text == shownRegist_[row * 2 + (on ? 0 : 1)]) continue;  // untouched: exact dots stay
      // Edited text goes through RegistMillimetres::ParseDots; the first field it rejects stops
      // Set with that field focused.
      std::optional<int16_t> dots = RegistMillimetres::ParseDots(text);
      if (!dots) {
        MessageBox(kInvalidParameterError);
        SetFocusItem(EditOf(row, on));
        return;
      }
      // Only the edited half of the position is replaced; the other half and the offset come from
      // regist_.
      RegistPositions::OnOff& values = wanted.positions[kPositionRows[row]];
      (on ? values.on : values.off) = *dots;
    }
  }
  // The scale values are taken straight from the track bar positions, in the same units ShowScale
  // was given by ReadScaleRate and ReadScaleValue.
  auto user = static_cast<uint16_t>(TrackBar(kIdUserScale).GetPos());
  auto factory = static_cast<uint16_t>(TrackBar(kIdFactoryScale).GetPos());
  CScannerKestrel& scanner = GetScanner();
  // The front-to-back offset is not shown here; the one read stays as the registration
  // adjustment measured it.
  bool written = ShowCommandErrors(this, [&] {
    scanner.SetScaleValue(user);
    scanner.WriteScaleRate(factory);
    scanner.WriteRegistData(CScanner::kRegistSetExtended, wanted.Encode());
  });
  // regist_ and the remembered text change only when the whole write completes, so after a failure
  // the next Set still compares against the values last read or written.
  if (written) {
    regist_ = wanted;
    ShowRegist();
  }
}

void CScallingControlDialog::Reset() {
  // Reset only redraws the controls with unity scale and 0 mm; the scanner keeps its values until
  // Set writes them.
  ShowScale(kIdFactoryScale, kIdFactoryPercent, ScaleRatePercent::kUnity);
  ShowScale(kIdUserScale, kIdUserPercent, ScaleRatePercent::kUnity);
  for (int row = 0; row < 3; ++row) {
    SetDlgItemText(EditOf(row, true), RegistMillimetres::Text(0));
    SetDlgItemText(EditOf(row, false), RegistMillimetres::Text(0));
  }
  // Zero is wanted even where the scanner's value also shows as "0.0".
  shownRegist_.fill(std::string());
}

void CScallingControlDialog::RunAdjustment(bool scaleRate) {
  AdjustmentSelection selection;
  if (scaleRate) {
    selection.scaleRate = true;
  } else {
    selection.connectChecks = 1;
    selection.registration = true;
  }
  CAdjustmentDlg adjustment;
  adjustment.SetSelection(selection);
  adjustment.SetProcedures(StandardAdjustmentProcedures());
  adjustment.DoModal();
  // Re-read after the modal adjustment so the fields show what the scanner holds once it closes,
  // not the values from before.
  ReadFromScanner();
}

void CScallingControlDialog::PreviewScan() {
  CScannerKestrel& scanner = GetScanner();
  ChartSheet sheet;
  bool scanned = ShowCommandErrors(this, [&] {
    // The paper adjust setup, with empty options, and the chart scan run inside one guard, so a
    // failure in either skips the preview.
    PreparePaperAdjustScan(scanner, {});
    sheet = ScanChartSheet(scanner, 0, 0);
  });
  if (!scanned) return;
  std::string path = PreviewPath();
  // An empty front image or a failed save shows "Scan failed." and leaves the previous picture in
  // place.
  if (sheet.front.height == 0 || !SaveChartImage(path, sheet.front, sheet.yResolution)) {
    MessageBox("Scan failed.");
    return;
  }
  // The picture is loaded back from the saved bitmap file rather than from the scan data.
  QPixmap picture(QString::fromStdString(path));
  SetItemPicture(kIdPreview, picture);
}
