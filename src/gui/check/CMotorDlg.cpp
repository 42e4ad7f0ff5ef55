/*
 * Drives the scanner's actuators for service work: a speed slider feeds the feed jog, and toggle
 * buttons switch the main motor, flapper, shutter and clutch. The constructor builds every
 * actuator object on the same scanner. When the slider moves, the speed display updates at once,
 * but the jog restarts only when the move ends: on release after a drag, or straight away for
 * keyboard and page steps. ready_ stays false during OnInitDialog so that setting up the range
 * cannot start the jog.
 */
#include "gui/check/CMotorDlg.h"

#include <QDialog>
#include <QSlider>
#include <algorithm>

#include "gui/app/AppAccess.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CMotorDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Mecha";
  t.caption = "Mecha";
  t.cx = 230;
  t.cy = 132;
  t.controls = {
      {-1, ControlKind::GroupBox, "Main Motor", {7, 5, 216, 30}},
      {kIdMainMotor, ControlKind::PushButton, "&Start", {14, 15, 60, 15}},
      {-1, ControlKind::GroupBox, "Jog", {7, 39, 216, 44}},
      {-1, ControlKind::Text, "Speed :", {14, 52, 30, 9}},
      {kIdSpeed, ControlKind::TrackBar, "", {44, 49, 120, 14}},
      {kIdSpeedValue, ControlKind::Text, "", {168, 51, 48, 11}, kSunken | kAlignRight},
      {kIdJogStop, ControlKind::PushButton, "S&top", {14, 65, 60, 15}},
      {kIdFlapper, ControlKind::PushButton, "&Flapper On", {7, 89, 68, 15}},
      {kIdShutter, ControlKind::PushButton, "Shu&tter On", {81, 89, 68, 15}},
      {kIdClutch, ControlKind::PushButton, "Cl&utch On", {155, 89, 68, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {163, 111, 60, 15}},
  };
  return t;
}

// Without a scanner argument, the application's scanner is used.
CMotorDlg::CMotorDlg(CFeedJog::Sleeper sleeper) : CMotorDlg(GetScanner(), std::move(sleeper)) {}

CMotorDlg::CMotorDlg(CScanner& scanner, CFeedJog::Sleeper sleeper)
    : CDialog(MakeTemplate()),
      mainMotor_(scanner),
      clutch_(scanner),
      shutter_(scanner),
      flapper_(scanner),
      jog_(scanner, std::move(sleeper)) {}

bool CMotorDlg::OnInitDialog() {
  ready_ = false;
  LocalizeDialog();
  CTrackBarCtrl speed = TrackBar(kIdSpeed);
  speed.SetRange(kMinSpeed, kMaxSpeed);
  // Line steps move by one, page steps by a tenth of the range.
  if (QSlider* slider = speed.Widget()) {
    slider->setSingleStep(1);
    // With the range 400 to 2000 a page step is 160; std::max keeps it at least 1 for a range
    // narrower than 10.
    slider->setPageStep(std::max(1, (kMaxSpeed - kMinSpeed) / 10));
    // A drag ends when the thumb is let go; other moves end at once (see OnNotify).
    QObject::connect(slider, &QSlider::sliderReleased, Window(), [this] {
      if (ready_) OnScrollEnd();
    });
  }
  ShowSpeed();
  // From here on, scroll notifications may restart the jog.
  ready_ = true;
  return true;
}

void CMotorDlg::ShowSpeed() { SetDlgItemInt(kIdSpeedValue, TrackBar(kIdSpeed).GetPos()); }

void CMotorDlg::OnNotify(int id, int code) {
  if (id != kIdSpeed || code != kNotifyScroll) return CDialog::OnNotify(id, code);
  ShowSpeed();
  QSlider* slider = TrackBar(kIdSpeed).Widget();
  // While the thumb is held, only the number follows it; the release handler restarts the jog
  // once.
  if (ready_ && slider && !slider->isSliderDown()) OnScrollEnd();
}

void CMotorDlg::OnScrollEnd() {
  ShowSpeed();
  // The slider position always lies within 400..2000, so it fits in 16 bits.
  jog_.Restart(static_cast<uint16_t>(TrackBar(kIdSpeed).GetPos()));
}

void CMotorDlg::Toggle(CMotor& actuator, int buttonId, const char* onCaption, const char* offCaption) {
  // The caption names the next press's action, so a running actuator gets its On caption back as
  // it is turned off.
  if (actuator.IsRunning()) {
    SetDlgItemText(buttonId, Translate(onCaption));
    actuator.TurnOff();
  } else {
    SetDlgItemText(buttonId, Translate(offCaption));
    actuator.TurnOn();
  }
}

void CMotorDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdMainMotor:
      // The motor runs at the speed chosen for the jog.
      mainMotor_.SetSpeed(static_cast<uint16_t>(TrackBar(kIdSpeed).GetPos()));
      Toggle(mainMotor_, kIdMainMotor, "&Start", "&Stop");
      break;
    case kIdFlapper:
      Toggle(flapper_, kIdFlapper, "&Flapper On", "&Flapper Off");
      break;
    case kIdShutter:
      Toggle(shutter_, kIdShutter, "Shu&tter On", "Shu&tter Off");
      break;
    case kIdClutch:
      Toggle(clutch_, kIdClutch, "Cl&utch On", "Cl&utch Off");
      break;
    case kIdJogStop:
      jog_.Stop();
      break;
    case kIdClose:
      EndDialog(kIdCancel);
      break;
    default:
      CDialog::OnCommand(id, code);
      break;
  }
}
