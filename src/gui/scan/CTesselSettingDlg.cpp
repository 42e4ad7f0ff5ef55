/*
 * Edits a CTesselSettings record for the scanner and starts test scans and sensor adjustments from
 * it. OnInitDialog loads settings_ from the scanner and fills the controls. Every action first
 * calls ReadControls, so settings_ matches what the dialog shows. OK and the adjustment buttons
 * also write settings_ back to the scanner with Apply. The two test scans only hand it to a
 * preparation routine, which may decline by returning nothing. A test scan that produced an image
 * goes to Preview, which records the path in lastImage_ and shows the image modally.
 */
#include "gui/scan/CTesselSettingDlg.h"

#include "adjust/CheckSensorConnected.h"
#include "adjust/SensorAdjustmentSequences.h"
#include "gui/adjust/CAdjustmentDlg.h"
#include "gui/app/AppAccess.h"
#include "gui/device/CWaitDialog.h"
#include "gui/scan/CImagePreviewDlg.h"
#include "gui/scan/CScanningDlg.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CTesselSettingDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Tessel Setting";
  t.caption = "Tessel Setting";
  t.cx = 250;
  t.cy = 196;
  // All action buttons share the right-hand column at x 170 with width 73; only their y differs.
  auto button = [](int id, const char* text, int y) {
    return ControlTemplate{id, ControlKind::PushButton, text, {170, y, 73, 15}};
  };
  t.controls = {
      {-1, ControlKind::GroupBox, "Color Mode", {7, 4, 155, 28}},
      {kIdColour, ControlKind::RadioButton, "C&olor", {15, 15, 50, 10}, kGroupStart},
      {kIdGray, ControlKind::RadioButton, "Gra&y", {80, 15, 50, 10}},
      {-1, ControlKind::Text, "Resolution", {7, 40, 60, 9}},
      {kIdResolution, ControlKind::ComboBox, "", {70, 37, 92, 13}},
      {-1, ControlKind::Text, "Scanning Side", {7, 58, 60, 9}},
      {kIdSide, ControlKind::ComboBox, "", {70, 55, 92, 13}},
      {-1, ControlKind::GroupBox, "Shading", {7, 76, 155, 88}},
      {kIdNoOption, ControlKind::RadioButton, "no option", {15, 88, 140, 10}, kGroupStart},
      {kIdScanWithShading, ControlKind::RadioButton, "scan with shading", {15, 103, 140, 10}},
      {kIdOnlyShadingData, ControlKind::RadioButton, "only get shading data", {15, 118, 140, 10}},
      {kIdHsot, ControlKind::RadioButton, "HSOT Correction", {15, 133, 140, 10}},
      {kIdTencho, ControlKind::RadioButton, "Tencho", {15, 148, 140, 10}},
      button(kIdAllAdjust, "&All Adjust...", 7),
      button(kIdLightAdjustment, "Light Adj&ustment...", 25),
      button(kIdAnaproAdjustment, "Anapro Adjustment", 43),
      button(kIdShadingAdjust, "&Shading Adjust...", 61),
      button(kIdTestScan, "&Test Scan", 85),
      button(kIdConnectCheck, "&Connect Check", 103),
      button(kIdTestScan2, "TestScan2", 121),
      {kIdOk, ControlKind::DefaultButton, "OK", {116, 174, 60, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {183, 174, 60, 15}},
  };
  return t;
}

CTesselSettingDlg::CTesselSettingDlg() : CDialog(MakeTemplate()) {}

bool CTesselSettingDlg::OnInitDialog() {
  LocalizeDialog();
  settings_.InitFrom(GetScanner());
  CComboBoxCtrl resolution = ComboBox(kIdResolution);
  // Resolution items are added as they are, while side items below go through Translate.
  for (const char* item : CTesselSettings::kResolutionItems) resolution.AddString(item);
  resolution.SetCurSel(settings_.resolutionIndex);
  CComboBoxCtrl side = ComboBox(kIdSide);
  for (const char* item : CTesselSettings::kSideItems) side.AddString(Translate(item));
  // A selection is set here only when sideIndex is 0.
  if (settings_.sideIndex == 0) side.SetCurSel(0);
  EnableItem(kIdSide, settings_.SideEnabled());
  CheckRadioButton(kIdColour, kIdGray, settings_.colour == CTesselSettings::kColour ? kIdColour : kIdGray);
  // The shading group always opens on "no option", whatever shadingOption settings_ holds.
  CheckRadioButton(kIdNoOption, kIdTencho, kIdNoOption);
  return true;
}

int CTesselSettingDlg::CheckedShadingOption() const {
  // The first checked, in this order, as the buttons were always read.
  const std::pair<int, int> order[] = {{kIdScanWithShading, ScanningJobOptions::kScanWithShading},
                                       {kIdOnlyShadingData, ScanningJobOptions::kOnlyShadingData},
                                       {kIdNoOption, ScanningJobOptions::kNoOption},
                                       {kIdHsot, ScanningJobOptions::kHsotCorrection},
                                       {kIdTencho, ScanningJobOptions::kTencho}};
  for (const auto& [id, option] : order) {
    if (IsItemChecked(id)) return option;
  }
  // Reached when no shading button is checked.
  return ScanningJobOptions::kNoOption;
}

void CTesselSettingDlg::ReadControls() {
  settings_.colour = IsItemChecked(kIdColour) ? CTesselSettings::kColour : CTesselSettings::kGray;
  settings_.resolutionIndex = ComboBox(kIdResolution).GetCurSel();
  // Indices are stored exactly as the combo boxes report them; Apply and the preparation routines
  // receive them unchanged.
  settings_.sideIndex = ComboBox(kIdSide).GetCurSel();
  settings_.shadingOption = CheckedShadingOption();
}

void CTesselSettingDlg::OnOK() {
  ReadControls();
  // The choices reach the scanner before the dialog closes; Cancel skips this, so nothing is
  // written.
  settings_.Apply(GetScanner());
  EndDialog(kIdOk);
}

void CTesselSettingDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdTestScan:
      OnTestScan();
      break;
    case kIdTestScan2:
      OnTestScan2();
      break;
    case kIdAllAdjust:
      RunAdjustment(SensorAdjustmentOneMode);
      break;
    case kIdLightAdjustment:
      RunAdjustment(LEDOnly);
      break;
    case kIdAnaproAdjustment:
      RunAdjustment(AnaproOnly);
      break;
    case kIdShadingAdjust:
      RunAdjustment(BitAdjustmentOnly);
      break;
    case kIdConnectCheck:
      RunAdjustment(CheckSensorConnected);
      break;
    default:
      // Ids not handled here, OK and Cancel among them, go to the base handler.
      CDialog::OnCommand(id, code);
      break;
  }
}

void CTesselSettingDlg::RunAdjustment(void (*procedure)(CScanner&)) {
  // The adjustments work on the mode the dialog shows.
  ReadControls();
  settings_.Apply(GetScanner());
  CAdjustmentDlg adjustment;
  // The procedure pointer is captured by value, and the scanner is fetched only when the
  // adjustment window runs the procedure. The lambda always reports success, so it never signals a
  // failure itself.
  adjustment.SetCustomProcedure([procedure] {
    procedure(GetScanner());
    return true;
  });
  adjustment.DoModal();
}

void CTesselSettingDlg::OnTestScan() {
  ReadControls();
  CScannerKestrel& scanner = GetScanner();
  const std::optional<std::string> path = PrepareTestScanTiff(scanner, settings_);
  // An empty path means preparation declined, and no capture or preview follows.
  if (!path) return;
  // The capture takes a whole page; the wait dialog shows a failure's text itself.
  CWaitDialog wait;
  wait.SetMessage(Translate("Scanning..."), true);
  // The capture's bool becomes 1 or 0, and only 1 leads to the preview.
  const int written = wait.Run([&scanner, &path] { return CaptureTestScanTiff(scanner, *path) ? 1 : 0; });
  if (written == 1) Preview(*path);
}

void CTesselSettingDlg::OnTestScan2() {
  ReadControls();
  CScannerKestrel& scanner = GetScanner();
  std::optional<ScanningJobOptions> options = PrepareTestScan2(scanner, settings_);
  if (!options) return;
  // The options are moved into the scanning dialog, which owns the job from here.
  CScanningDlg scanning(scanner, std::move(*options));
  const int result = scanning.DoModal();
  // Only a good end (1) with a non-zero image width shows the bitmap. A failure, or
  // kResultNoThread (3) when the worker could not start, shows nothing.
  if (result == 1 && scanning.Job().ImageWidth() > 0) Preview(scanning.Job().Options().path);
}

void CTesselSettingDlg::Preview(const std::string& path) {
  // lastImage_ is set before the viewer opens, so it holds the path whatever the viewer does.
  lastImage_ = path;
  CImagePreviewDlg preview(path);
  preview.DoModal();
}
