#pragma once
#include <QPixmap>
#include <array>
#include <cstdint>
#include <memory>

#include "app/CKdvArchiveLong.h"
#include "check/CFlatBetMotor.h"
#include "check/CLED.h"
#include "check/CMainMotor.h"
#include "check/CPickMotor.h"
#include "gui/framework/CDialog.h"

class CScanner;
class CDconSensorPoller;

// "Dcon Check": the drive controller's panel. The engineer runs the main and feed motors at
// a chosen speed, colour mode and direction, switches the lamps colour by colour and side
// by side, and watches the paper-path sensors and keys. Toggle captions name what the next
// press does. A failing motor or lamp simply does not move; the panel keeps its flags.
class CDCONCheckDlg : public CDialog {
public:
  static constexpr int kIdMainStart = 1020;
  static constexpr int kIdMainSpeed = 1188;
  static constexpr int kIdMainColor = 1190;
  static constexpr int kIdMainDirection = 1191;
  static constexpr int kIdMainColorToggle = 1034;
  static constexpr int kIdMainDirectionToggle = 1116;
  static constexpr int kIdFeedStart = 1030;
  static constexpr int kIdFeedSpeed = 1189;
  static constexpr int kIdFeedColor = 1194;
  static constexpr int kIdFeedDirection = 1195;
  static constexpr int kIdFeedColorToggle = 1031;
  static constexpr int kIdFeedDirectionToggle = 1117;
  static constexpr int kIdLampRed = 1120;
  static constexpr int kIdLampGreen = 1121;
  static constexpr int kIdLampBlue = 1122;
  static constexpr int kIdLampFront = 1123;
  static constexpr int kIdLampBack = 1124;
  static constexpr int kIdAnalog = 1901;
  static constexpr int kIdDfdSetting = 1900;
  static constexpr int kIdFeedSensor = 1401;
  static constexpr int kIdClose = 8;
  static constexpr int kTimerRedraw = 100;

  // One sensor picture: the status word's bit and the control that shows it.
  struct SensorPicture {
    int bit;
    int control;
  };
  static constexpr int kSensorCount = 11;
  static const std::array<SensorPicture, kSensorCount> kSensorPictures;
  static constexpr int kSpeeds[] = {100, 200, 300, 400, 600};

  CDCONCheckDlg();
  explicit CDCONCheckDlg(CScanner& scanner);
  // Turns the main, feed and flatbed motors off.
  ~CDCONCheckDlg() override;
  static DialogTemplate MakeTemplate();

  const CMotor& MainMotor() const { return mainMotor_; }
  const CMotor& FeedMotor() const { return feedMotor_; }
  const CLED& Lamp() const { return lamp_; }
  int32_t ChataCount() const { return chataCount_.GetValue(); }
  // The sensor word the pictures show now, and the picture a sensor row shows for a bit state.
  uint32_t ShownWord() const { return shownWord_; }
  QPixmap SensorBitmap(int row, bool set) const;

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnTimer(int id) override;
  void OnDestroy() override;

private:
  struct MotorControls {
    int start;
    int speed;
    int color;
    int direction;
    int colorToggle;
    int directionToggle;
    const char* startCaption;
    const char* stopCaption;
  };
  static const MotorControls kMainControls;
  static const MotorControls kFeedControls;

  void FillMotorLists(const MotorControls& controls, CMotor& motor);
  bool MotorCommand(const MotorControls& controls, CMotor& motor, int id, int code);
  void StartStop(const MotorControls& controls, CMotor& motor);
  void ToggleColor(const MotorControls& controls, CMotor& motor);
  void ToggleDirection(const MotorControls& controls, CMotor& motor);
  void SpeedChosen(const MotorControls& controls, CMotor& motor);
  void ColorChosen(const MotorControls& controls, CMotor& motor);
  void DirectionChosen(const MotorControls& controls, CMotor& motor);
  void ToggleLamp(int id);
  void LoadBitmaps();
  void Redraw();
  void DrainScannerEvents();

  CScanner& scanner_;
  CMainMotor mainMotor_;
  CPickMotor feedMotor_;
  CFlatBetMotor flatbedMotor_;
  CLED lamp_;
  std::unique_ptr<CDconSensorPoller> poller_;
  CKdvArchiveLong chataCount_;
  std::array<QPixmap, kSensorCount> setBitmaps_;
  std::array<QPixmap, kSensorCount> clearBitmaps_;
  uint32_t shownWord_ = 0;
};

// Opens the Dcon panel modally.
void RunDconCheck();
