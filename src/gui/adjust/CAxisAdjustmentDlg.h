#pragma once
#include <vector>

#include "adjust/AxisProfileStats.h"
#include "gui/adjust/CAreaMoveSpinButtonCtrl.h"
#include "gui/framework/CDialog.h"

// "Axis Adjustment": the image sensor's line profile as a graph while the engineer turns
// the sensor's axis, with the level figures of the shown stretch and of the left and right
// reference stretches. "&Start" reads profiles every timer tick until pressed again.
class CAxisAdjustmentDlg : public CDialog {
public:
  static constexpr int kIdGraph = 1203;  // "Static"
  static constexpr int kIdAreaStart = 1205;
  static constexpr int kIdAreaSpin = 1204;
  static constexpr int kIdStats = 1206;
  static constexpr int kIdLeftStats = 1207;
  static constexpr int kIdRightStats = 1208;
  static constexpr int kIdStart = 1209;
  static constexpr int kIdCenter = 1210;
  static constexpr int kIdClose = 1;
  static constexpr int kTimerRead = 100;
  static constexpr int kReadIntervalMs = 200;

  CAxisAdjustmentDlg();
  static DialogTemplate MakeTemplate();

  bool IsReading() const { return reading_; }
  const std::vector<uint32_t>& Profile() const { return profile_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnNotify(int id, int code) override;
  void OnTimer(int id) override;

private:
  void ReadProfile();
  void ShowProfile();
  void StartOrStop();

  int offset_ = 0;
  int gain_ = 0;
  int visibleRange_ = 0;
  int leftRange_ = 0;
  int rightRange_ = 0;
  int leftStart_ = 0;
  int rightStart_ = 0;
  bool reading_ = false;
  std::vector<uint32_t> profile_;
  CAreaMoveSpinButtonCtrl area_;
};
