#pragma once
#include <optional>
#include <string>

#include "gui/framework/CDialog.h"
#include "scan/CTesselSettings.h"

class CScanner;

// "Tessel Setting": colour, resolution, side and shading option of a test scan, and the
// two test scans themselves: "&Test Scan" (a 16-bit TIFF through the capture routine) and
// "TestScan2" (the Scanning dialog and an 8-bit bitmap). A saved image is shown at once.
// OK writes the choices into the scanner's setting record.
class CTesselSettingDlg : public CDialog {
public:
  static constexpr int kIdColour = 1060;
  static constexpr int kIdGray = 1061;
  static constexpr int kIdResolution = 1062;
  static constexpr int kIdSide = 1063;
  static constexpr int kIdNoOption = 1064;
  static constexpr int kIdScanWithShading = 1065;
  static constexpr int kIdOnlyShadingData = 1066;
  static constexpr int kIdHsot = 1067;
  static constexpr int kIdTencho = 1068;
  static constexpr int kIdAllAdjust = 1070;
  static constexpr int kIdLightAdjustment = 1071;
  static constexpr int kIdAnaproAdjustment = 1072;
  static constexpr int kIdShadingAdjust = 1073;
  static constexpr int kIdTestScan = 1074;
  static constexpr int kIdConnectCheck = 1075;
  static constexpr int kIdTestScan2 = 1076;

  CTesselSettingDlg();
  static DialogTemplate MakeTemplate();

  // The last image a test scan saved (empty when none), for the caller and the tests.
  const std::string& LastImage() const { return lastImage_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;

private:
  // The controls' state into settings_.
  void ReadControls();
  int CheckedShadingOption() const;
  void OnTestScan();
  // One of the sensor adjustments in the adjustment window, at the dialog's mode.
  void RunAdjustment(void (*procedure)(CScanner&));
  void OnTestScan2();
  void Preview(const std::string& path);

  CTesselSettings settings_;
  std::string lastImage_;
};
