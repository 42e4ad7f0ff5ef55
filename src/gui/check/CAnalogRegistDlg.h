#pragma once
#include "gui/check/CAnalogPage.h"

// The registration sensors' page of the analog monitor ("Regist Sensor"): left, middle and
// right with their analog value, luminant and lamp; the left one also with its threshold.
class CAnalogRegistDlg : public CAnalogPage {
public:
  static constexpr int kIdLampLeft = 1348;
  static constexpr int kIdTextValueLeft = 1352;
  static constexpr int kIdTextThresholdLeft = 1353;
  static constexpr int kIdTextLuminantLeft = 1354;
  static constexpr int kIdBarValueLeft = 1355;
  static constexpr int kIdBarLuminantLeft = 1276;
  static constexpr int kIdLampMid = 1360;
  static constexpr int kIdTextValueMid = 1357;
  static constexpr int kIdTextLuminantMid = 1362;
  static constexpr int kIdBarValueMid = 1363;
  static constexpr int kIdBarLuminantMid = 1278;
  static constexpr int kIdLampRight = 1368;
  static constexpr int kIdTextValueRight = 1365;
  static constexpr int kIdTextLuminantRight = 1370;
  static constexpr int kIdBarValueRight = 1371;
  static constexpr int kIdBarLuminantRight = 1280;

  CAnalogRegistDlg();
  static DialogTemplate MakeTemplate();

protected:
  void OnStart() override;
  void Draw(const uint8_t* block) override;
};
