/*
 * Runs the Dcon Check dialog. MakeTemplate builds two motor groups with the same layout, the lamp
 * checkboxes, an eleven-cell sensor grid and the buttons. OnInitDialog loads the archived count,
 * fills the lists, switches both lamp sides off, sets the clear sensor pictures and starts a
 * sensor poller; the dialog ends if the poller cannot start. A timer then redraws only the sensor
 * pictures whose bit changed in the poller's word. Commands go first to the two motor groups, then
 * to the lamps and the sub-dialogs. OnDestroy stores the count, stops the poller and drains
 * scanner events, and the destructor turns each motor off.
 */
#include "gui/check/CDCONCheckDlg.h"

#include <QDialog>
#include <algorithm>
#include <functional>

#include "app/KdvArchiveStore.h"
#include "check/CDconSensorPoller.h"
#include "check/SensorWord.h"
#include "device/CCmdError.h"
#include "device/CTransportError.h"
#include "gui/adjust/CFeedSensorAdjustmentDlg.h"
#include "gui/adjust/CInfraredDFDDlg.h"
#include "gui/app/AppAccess.h"
#include "gui/check/CAnalogDlg.h"
#include "gui/framework/CComboBoxCtrl.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/PaintedPictures.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

// Each row pairs a status-word bit with its picture control. The row index sets the grid cell (six
// per line) and the slot in setBitmaps_ and clearBitmaps_.
const std::array<CDCONCheckDlg::SensorPicture, CDCONCheckDlg::kSensorCount> CDCONCheckDlg::kSensorPictures = {{
    {31, 1022},
    {30, 1021},
    {29, 1321},
    {28, 1323},
    {27, 1322},
    {26, 1023},
    {25, 1024},
    {24, 1025},
    {2, 1027},
    {1, 1026},
    {0, 1028},
}};

// StartStop writes these captions back, so they match the start captions the template gives each
// group's start button.
const CDCONCheckDlg::MotorControls CDCONCheckDlg::kMainControls = {
    kIdMainStart, kIdMainSpeed, kIdMainColor, kIdMainDirection, kIdMainColorToggle, kIdMainDirectionToggle,
    "&Start",     "&Stop"};
const CDCONCheckDlg::MotorControls CDCONCheckDlg::kFeedControls = {
    kIdFeedStart, kIdFeedSpeed, kIdFeedColor, kIdFeedDirection, kIdFeedColorToggle, kIdFeedDirectionToggle,
    "S&tart",     "S&top"};

namespace {

constexpr int kPictureWidth = 30;
constexpr int kPictureHeight = 20;
constexpr int kSensorColumns = 6;
constexpr int kSensorCellWidth = 53;
constexpr int kSensorTop = 127;
constexpr int kSensorCellHeight = 36;
constexpr int kFixedPictureSize = 16;

// The pictures the template itself shows until the first redraw; these stay hidden until
// the panel opens, the rest of the sensor pictures are always there.
constexpr int kShownAtOpening[] = {1021, 1022, 1321, 1322, 1323, 1028, 1026, 1027};

// This is a linear search over KnownSensorBits. An unknown bit returns nullptr, which gives an
// empty label and a sensor picture rather than a lamp.
const SensorBitInfo* InfoOf(int bit) {
  for (const SensorBitInfo& info : KnownSensorBits())
    if (info.bit == bit) return &info;
  return nullptr;
}

bool IsKey(int bit) {
  const SensorBitInfo* info = InfoOf(bit);
  // Bits whose name ends in "-key" are treated as keys and drawn as lamps.
  return info && std::string_view(info->name).ends_with("-key");
}

bool HiddenUntilOpening(int control) {
  return std::find(std::begin(kShownAtOpening), std::end(kShownAtOpening), control) != std::end(kShownAtOpening);
}

// Every position is relative to the group's x. The main group sits at 7, so its 158-unit width
// ends at 165, and the feed group starts at 172.
void AddMotorGroup(DialogTemplate& t, int x, const char* title, int start, const char* startText, int speed,
                   int color, int direction, int colorToggle, const char* colorText, int directionToggle,
                   const char* directionText) {
  t.controls.push_back({-1, ControlKind::GroupBox, title, {x, 5, 158, 74}});
  t.controls.push_back({start, ControlKind::PushButton, startText, {x + 7, 17, 50, 14}});
  t.controls.push_back({-1, ControlKind::Text, "Speed", {x + 64, 20, 26, 9}});
  t.controls.push_back({speed, ControlKind::ComboBox, "", {x + 92, 17, 58, 13}});
  t.controls.push_back({color, ControlKind::ComboBox, "", {x + 7, 37, 70, 13}});
  t.controls.push_back({direction, ControlKind::ComboBox, "", {x + 80, 37, 70, 13}});
  t.controls.push_back({colorToggle, ControlKind::PushButton, colorText, {x + 7, 57, 70, 14}});
  t.controls.push_back({directionToggle, ControlKind::PushButton, directionText, {x + 80, 57, 70, 14}});
}

}  // namespace

DialogTemplate CDCONCheckDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Dcon Check";
  t.caption = "Dcon Check";
  t.cx = 337;
  t.cy = 236;
  AddMotorGroup(t, 7, "Main Motor", kIdMainStart, "&Start", kIdMainSpeed, kIdMainColor, kIdMainDirection,
                kIdMainColorToggle, "Gray(&Z)", kIdMainDirectionToggle, "Reverse(&V)");
  AddMotorGroup(t, 172, "Feed Motor", kIdFeedStart, "S&tart", kIdFeedSpeed, kIdFeedColor, kIdFeedDirection,
                kIdFeedColorToggle, "Gr&ay", kIdFeedDirectionToggle, "Reverse(&Y)");

  t.controls.push_back({-1, ControlKind::GroupBox, "Lamp", {7, 83, 323, 30}});
  t.controls.push_back({kIdLampRed, ControlKind::CheckBox, "&R", {14, 96, 30, 10}});
  t.controls.push_back({kIdLampGreen, ControlKind::CheckBox, "&G", {50, 96, 30, 10}});
  t.controls.push_back({kIdLampBlue, ControlKind::CheckBox, "&B", {86, 96, 30, 10}});
  t.controls.push_back({1250, ControlKind::Picture, "", {150, 94, kFixedPictureSize, 14}});
  t.controls.push_back({kIdLampFront, ControlKind::CheckBox, "Fr&ont", {168, 96, 44, 10}});
  t.controls.push_back({1251, ControlKind::Picture, "", {230, 94, kFixedPictureSize, 14}});
  t.controls.push_back({kIdLampBack, ControlKind::CheckBox, "Bac&k", {248, 96, 44, 10}});

  t.controls.push_back({-1, ControlKind::GroupBox, "Sensor", {7, 117, 323, 90}});
  for (int row = 0; row < kSensorCount; ++row) {
    const SensorPicture& picture = kSensorPictures[static_cast<size_t>(row)];
    const int x = 14 + (row % kSensorColumns) * kSensorCellWidth;
    const int y = kSensorTop + (row / kSensorColumns) * kSensorCellHeight;
    // Pictures listed in kShownAtOpening start hidden and disabled until OnInitDialog shows and
    // enables them.
    const uint32_t style = HiddenUntilOpening(picture.control) ? (kHidden | kDisabled) : kStyleNone;
    t.controls.push_back({picture.control, ControlKind::Picture, "", {x + 8, y, kPictureWidth, kPictureHeight}, style});
    const SensorBitInfo* info = InfoOf(picture.bit);
    t.controls.push_back({-1, ControlKind::Text, info ? info->label : "", {x, y + 22, kSensorCellWidth - 6, 9},
                          kAlignCenter});
  }
  // The panel's own marks: the scanner and the paper path.
  t.controls.push_back({1192, ControlKind::Picture, "", {14 + 5 * kSensorCellWidth + 8, kSensorTop + kSensorCellHeight,
                                                         kFixedPictureSize, kFixedPictureSize}});
  t.controls.push_back({1320, ControlKind::Picture, "", {14 + 5 * kSensorCellWidth + 26, kSensorTop + kSensorCellHeight,
                                                         kFixedPictureSize, kFixedPictureSize}});

  t.controls.push_back({kIdAnalog, ControlKind::PushButton, "&Analog...", {7, 215, 60, 14}});
  t.controls.push_back({kIdDfdSetting, ControlKind::PushButton, "&DFD Setting", {72, 215, 60, 14}});
  t.controls.push_back({kIdFeedSensor, ControlKind::PushButton, "&Feed Sensor", {137, 215, 60, 14}});
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {270, 215, 60, 14}});
  return t;
}

CDCONCheckDlg::CDCONCheckDlg() : CDCONCheckDlg(GetScanner()) {}

CDCONCheckDlg::CDCONCheckDlg(CScanner& scanner)
    : CDialog(MakeTemplate()),
      scanner_(scanner),
      mainMotor_(scanner),
      feedMotor_(scanner),
      flatbedMotor_(scanner),
      lamp_(scanner) {}

CDCONCheckDlg::~CDCONCheckDlg() {
  // Nothing may keep running once the panel is gone.
  mainMotor_.TurnOff();
  feedMotor_.TurnOff();
  flatbedMotor_.TurnOff();
}

bool CDCONCheckDlg::OnInitDialog() {
  // The section is the template's caption, read before it is translated.
  LoadArchiveLong(chataCount_, profile::kDconChataCount);
  LocalizeDialog();
  // A timer tick before the poller exists reads word 0 in Redraw, which matches the clear
  // pictures.
  SetTimer(kTimerRedraw, 100);

  for (int control : kShownAtOpening) {
    ShowItem(control, true);
    EnableItem(control, true);
  }

  // Every lamp off: with no side chosen no colour lights.
  lamp_.SetFront(false);
  lamp_.SetBack(false);
  CheckItem(kIdLampFront, false);
  CheckItem(kIdLampBack, false);

  FillMotorLists(kMainControls, mainMotor_);
  FillMotorLists(kFeedControls, feedMotor_);

  LoadBitmaps();
  // Resetting shownWord_ to 0 matches the clear pictures set just below, so the first Redraw
  // changes only bits that are already set.
  shownWord_ = 0;
  for (int row = 0; row < kSensorCount; ++row)
    SetItemPicture(kSensorPictures[static_cast<size_t>(row)].control, clearBitmaps_[static_cast<size_t>(row)]);

  poller_ = std::make_unique<CDconSensorPoller>(scanner_);
  // On failure poller_ is left null, so Redraw reads 0 and OnDestroy skips stopping it.
  if (!poller_->Start()) {
    poller_.reset();
    EndDialog(-1);
    return false;
  }
  return true;
}

// Each list starts on its first entry, and the motor is set to match: kSpeeds[0], with mode and
// direction cleared.
void CDCONCheckDlg::FillMotorLists(const MotorControls& controls, CMotor& motor) {
  CComboBoxCtrl speed = ComboBox(controls.speed);
  speed.ResetContent();
  for (int value : kSpeeds) speed.AddString(std::to_string(value));
  speed.SetCurSel(0);
  CComboBoxCtrl color = ComboBox(controls.color);
  color.ResetContent();
  color.AddString(Translate("Gray"));
  color.AddString(Translate("Color"));
  color.SetCurSel(0);
  CComboBoxCtrl direction = ComboBox(controls.direction);
  direction.ResetContent();
  direction.AddString(Translate("Forward"));
  direction.AddString(Translate("Reverse"));
  direction.SetCurSel(0);
  motor.SetSpeed(static_cast<uint16_t>(kSpeeds[0]));
  motor.ClearMode();
  motor.ClearDirection();
}

void CDCONCheckDlg::LoadBitmaps() {
  CDialogUnits units(Window()->font());
  const int width = units.X(kPictureWidth);
  const int height = units.Y(kPictureHeight);
  // Key lamps are square, using the smaller side of the sensor cell.
  const int lamp = std::min(width, height);
  for (int row = 0; row < kSensorCount; ++row) {
    const auto index = static_cast<size_t>(row);
    if (IsKey(kSensorPictures[index].bit)) {
      setBitmaps_[index] = DrawLamp(true, lamp);
      clearBitmaps_[index] = DrawLamp(false, lamp);
    } else {
      setBitmaps_[index] = DrawSensor(true, width, height);
      clearBitmaps_[index] = DrawSensor(false, width, height);
    }
  }
  // Pictures 1250 and 1251 are drawn lit in one fixed colour and keep that picture whatever lamp_
  // holds.
  const int fixed = std::min(units.X(kFixedPictureSize), units.Y(14));
  SetItemPicture(1250, DrawLamp(true, fixed, QColor(250, 230, 120)));
  SetItemPicture(1251, DrawLamp(true, fixed, QColor(250, 230, 120)));
  const int icon = std::min(units.X(kFixedPictureSize), units.Y(kFixedPictureSize));
  SetItemPicture(1192, DrawProgramIcon(icon));
  SetItemPicture(1320, DrawSensor(false, icon, icon));
}

QPixmap CDCONCheckDlg::SensorBitmap(int row, bool set) const {
  // A row outside 0–10 returns a null pixmap.
  if (row < 0 || row >= kSensorCount) return {};
  return set ? setBitmaps_[static_cast<size_t>(row)] : clearBitmaps_[static_cast<size_t>(row)];
}

void CDCONCheckDlg::OnTimer(int id) {
  if (id == kTimerRedraw) Redraw();
}

void CDCONCheckDlg::Redraw() {
  const uint32_t word = poller_ ? poller_->Word() : 0;
  for (int row = 0; row < kSensorCount; ++row) {
    const auto index = static_cast<size_t>(row);
    // The bit index becomes a mask: bit 31 gives 0x80000000 and bit 0 gives 1.
    const uint32_t bit = 1u << kSensorPictures[index].bit;
    // Only a changed bit is redrawn, so the pictures do not flicker.
    if ((word ^ shownWord_) & bit)
      SetItemPicture(kSensorPictures[index].control, (word & bit) ? setBitmaps_[index] : clearBitmaps_[index]);
  }
  // The word is stored after the loop, so the next tick compares against what the pictures now
  // show.
  shownWord_ = word;
}

namespace {

// A running motor is stopped for the change and started again, so new values take effect
// at once; a stopped one only changes its flags.
void ChangeMotor(CMotor& motor, const std::function<void()>& change) {
  const bool running = motor.IsRunning();
  if (running) motor.TurnOff();
  change();
  if (running) motor.TurnOn();
}

}  // namespace

// The caption names what the next press does: a running motor is stopped and its button then
// offers the start caption.
void CDCONCheckDlg::StartStop(const MotorControls& controls, CMotor& motor) {
  if (motor.IsRunning()) {
    SetDlgItemText(controls.start, Translate(controls.startCaption));
    motor.TurnOff();
  } else {
    SetDlgItemText(controls.start, Translate(controls.stopCaption));
    motor.TurnOn();
  }
}

void CDCONCheckDlg::ToggleColor(const MotorControls& controls, CMotor& motor) {
  ChangeMotor(motor, [&] {
    // A set mode is cleared and the button then offers "Color(&Y)"; a clear mode is set and it
    // offers "Gray(&Y)". ChangeMotor restarts a running motor afterwards.
    if (motor.GetMode()) {
      SetDlgItemText(controls.colorToggle, Translate("Color(&Y)"));
      motor.ClearMode();
    } else {
      SetDlgItemText(controls.colorToggle, Translate("Gray(&Y)"));
      motor.SetMode();
    }
  });
  // The list shows what the motor does now.
  ComboBox(controls.color).SetCurSel(motor.GetMode() ? 1 : 0);
}

void CDCONCheckDlg::ToggleDirection(const MotorControls& controls, CMotor& motor) {
  ChangeMotor(motor, [&] {
    if (motor.GetDirection()) {
      SetDlgItemText(controls.directionToggle, Translate("Reverse(&Y)"));
      motor.ClearDirection();
    } else {
      SetDlgItemText(controls.directionToggle, Translate("Forward(&Y)"));
      motor.SetDirection();
    }
  });
  ComboBox(controls.direction).SetCurSel(motor.GetDirection() ? 1 : 0);
}

void CDCONCheckDlg::SpeedChosen(const MotorControls& controls, CMotor& motor) {
  CComboBoxCtrl list = ComboBox(controls.speed);
  const int selection = list.GetCurSel();
  int speed = kSpeeds[0];
  // A selection of -1 (none) or one past the list falls back to the first speed and reselects that
  // entry in the list.
  if (selection >= 0 && selection < static_cast<int>(std::size(kSpeeds))) {
    speed = kSpeeds[selection];
  } else {
    list.SetCurSel(0);
  }
  ChangeMotor(motor, [&] { motor.SetSpeed(static_cast<uint16_t>(speed)); });
}

void CDCONCheckDlg::ColorChosen(const MotorControls& controls, CMotor& motor) {
  // Index 1 is "Color" as filled by FillMotorLists; index 0, or no selection, clears the mode.
  const bool color = ComboBox(controls.color).GetCurSel() == 1;
  ChangeMotor(motor, [&] { color ? motor.SetMode() : motor.ClearMode(); });
}

void CDCONCheckDlg::DirectionChosen(const MotorControls& controls, CMotor& motor) {
  const bool reverse = ComboBox(controls.direction).GetCurSel() == 1;
  ChangeMotor(motor, [&] { reverse ? motor.SetDirection() : motor.ClearDirection(); });
}

// Returns false when the id is not one of this group's controls or the code is neither a click nor
// a selection end, so OnCommand can try the feed group next.
bool CDCONCheckDlg::MotorCommand(const MotorControls& controls, CMotor& motor, int id, int code) {
  using Handler = void (CDCONCheckDlg::*)(const MotorControls&, CMotor&);
  Handler handler = nullptr;
  if (code == kNotifyClicked) {
    if (id == controls.start) handler = &CDCONCheckDlg::StartStop;
    if (id == controls.colorToggle) handler = &CDCONCheckDlg::ToggleColor;
    if (id == controls.directionToggle) handler = &CDCONCheckDlg::ToggleDirection;
  } else if (code == kNotifySelEndOk) {
    if (id == controls.speed) handler = &CDCONCheckDlg::SpeedChosen;
    if (id == controls.color) handler = &CDCONCheckDlg::ColorChosen;
    if (id == controls.direction) handler = &CDCONCheckDlg::DirectionChosen;
  }
  if (!handler) return false;
  (this->*handler)(controls, motor);
  return true;
}

void CDCONCheckDlg::ToggleLamp(int id) {
  // The lamp object sends the whole lamp state at every change; its errors are dropped.
  bool on = false;
  switch (id) {
    case kIdLampRed:
    case kIdLampGreen:
    case kIdLampBlue: {
      // The colour index comes from the id offset (red 0, green 1, blue 2), which relies on
      // kIdLampRed, kIdLampGreen and kIdLampBlue being consecutive.
      const int colour = id - kIdLampRed;
      on = !lamp_.GetColour(colour);
      lamp_.SetColour(colour, on);
      break;
    }
    case kIdLampFront:
      on = !lamp_.GetFront();
      lamp_.SetFront(on);
      break;
    case kIdLampBack:
      on = !lamp_.GetBack();
      lamp_.SetBack(on);
      break;
    default:
      return;
  }
  CheckItem(id, on);
}

void CDCONCheckDlg::OnCommand(int id, int code) {
  if (MotorCommand(kMainControls, mainMotor_, id, code) || MotorCommand(kFeedControls, feedMotor_, id, code)) return;
  // A non-click notification that neither motor group took goes to the base class.
  if (code != kNotifyClicked) return CDialog::OnCommand(id, code);
  switch (id) {
    case kIdLampRed:
    case kIdLampGreen:
    case kIdLampBlue:
    case kIdLampFront:
    case kIdLampBack:
      ToggleLamp(id);
      break;
    case kIdAnalog:
      RunAnalogMonitor();
      break;
    case kIdDfdSetting: {
      // Each sub-dialog runs modally and is destroyed when its case ends.
      CInfraredDFDDlg dfd;
      dfd.DoModal();
      break;
    }
    case kIdFeedSensor: {
      CFeedSensorAdjustmentDlg feedSensor;
      feedSensor.DoModal();
      break;
    }
    case kIdClose:
    // Close and Cancel both end the dialog with kIdCancel.
    case kIdCancel:
      EndDialog(kIdCancel);
      break;
    default:
      CDialog::OnCommand(id, code);
      break;
  }
}

void CDCONCheckDlg::OnDestroy() {
  StoreArchiveLong(chataCount_);
  if (poller_) {
    // The poller is stopped with kStopWait and released before the scanner's events are drained.
    poller_->Stop(CDconSensorPoller::kStopWait);
    poller_.reset();
  }
  DrainScannerEvents();
}

void CDCONCheckDlg::DrainScannerEvents() {
  // Only CTransportError is swallowed; any other exception leaves OnDestroy.
  try {
    scanner_.DrainEvents();
  } catch (const CTransportError&) {
    // A lost link has no events left to give.
  }
}

void RunDconCheck() {
  // When DoModal returns, the panel's destructor turns the main, feed and flatbed motors off.
  CDCONCheckDlg panel;
  panel.DoModal();
}
