#pragma once
#include "check/CClutch.h"
#include "check/CFeedJog.h"
#include "check/CFlapper.h"
#include "check/CMainMotor.h"
#include "check/CShutter.h"
#include "gui/framework/CDialog.h"

class CScanner;

// "Mecha": a service engineer runs the main motor, jogs the feed at a chosen speed and
// switches the flapper, shutter and clutch. Each toggle button's caption names what its
// next press does. A failing actuator simply does not move.
class CMotorDlg : public CDialog {
public:
  static constexpr int kIdMainMotor = 1020;
  static constexpr int kIdSpeed = 1107;
  static constexpr int kIdJogStop = 1108;
  static constexpr int kIdSpeedValue = 1109;
  static constexpr int kIdFlapper = 1112;
  static constexpr int kIdShutter = 1113;
  static constexpr int kIdClutch = 1114;
  static constexpr int kIdClose = kIdCancel;
  static constexpr int kMinSpeed = 400;
  static constexpr int kMaxSpeed = 2000;

  // The jog's rest pause is waited with the sleeper (a real sleep when empty).
  explicit CMotorDlg(CFeedJog::Sleeper sleeper = {});
  explicit CMotorDlg(CScanner& scanner, CFeedJog::Sleeper sleeper = {});
  static DialogTemplate MakeTemplate();

  bool IsJogging() const { return jog_.IsJogging(); }
  bool IsMainMotorRunning() const { return mainMotor_.IsRunning(); }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnNotify(int id, int code) override;

private:
  void Toggle(CMotor& actuator, int buttonId, const char* onCaption, const char* offCaption);
  void ShowSpeed();
  void OnScrollEnd();

  CMainMotor mainMotor_;
  CClutch clutch_;
  CShutter shutter_;
  CFlapper flapper_;
  CFeedJog jog_;
  bool ready_ = false;
};
