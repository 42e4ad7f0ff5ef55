#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "adjust/RegistPositions.h"
#include "gui/framework/CDialog.h"

// "Scaling Control": the factory scale rate, the user scale and the three-position
// registration by hand, the automatic scale and registration adjustments, and a preview
// scan of both sides.
class CScallingControlDialog : public CDialog {
public:
  static constexpr int kIdFactoryScale = 1308;
  static constexpr int kIdFactoryPercent = 1309;
  static constexpr int kIdUserScale = 1310;
  static constexpr int kIdUserPercent = 1311;
  // On and off of the left, middle and right positions, in that order.
  static constexpr int kIdLeftOn = 1312;
  static constexpr int kIdLeftOff = 1313;
  static constexpr int kIdMiddleOn = 1314;
  static constexpr int kIdMiddleOff = 1315;
  static constexpr int kIdRightOn = 1316;
  static constexpr int kIdRightOff = 1317;
  static constexpr int kIdSet = 1320;
  static constexpr int kIdReset = 1321;
  static constexpr int kIdScaleAdjustment = 1322;
  static constexpr int kIdRegistAdjustment = 1323;
  static constexpr int kIdScan = 1324;
  static constexpr int kIdPreview = 1325;
  static constexpr int kIdClose = 2;

  // The track bars reach this far either side of 1.0 (further when the scanner holds more).
  static constexpr int kScaleSpan = 3277;  // about 10 percent

  CScallingControlDialog();
  static DialogTemplate MakeTemplate();

  // The preview file of the front side, in the temporary folder.
  static std::string PreviewPath();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnNotify(int id, int code) override;

private:
  void ReadFromScanner();
  void ShowScale(int trackBar, int percentText, uint16_t value);
  void ShowRegist();
  void Set();
  void Reset();
  void RunAdjustment(bool scaleRate);
  void PreviewScan();
  static int EditOf(int position, bool on);

  RegistPositions regist_;
  // The texts shown for the registration read, so an untouched field keeps its exact dots.
  std::array<std::string, 6> shownRegist_;
};
