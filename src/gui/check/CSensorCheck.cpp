/*
 * Runs a sensor and key test: a worker watches the scanner's sensor word, and a 100 ms timer
 * copies its snapshot onto the dialog. Each checked bit has a cell with a live picture, a label,
 * and OFF and ON marks that appear once the worker has seen that state. The status line follows
 * the worker's phase. OnDestroy stops the worker, waits for it, and keeps its result so Passed can
 * report it after DoModal returns.
 */
#include "gui/check/CSensorCheck.h"

#include <QDialog>
#include <algorithm>

#include "check/CSensorCheckWorker.h"
#include "check/SensorWord.h"
#include "gui/app/AppAccess.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/PaintedPictures.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

constexpr int kColumns = 6;
constexpr int kCellWidth = 52;
constexpr int kCellHeight = 62;
constexpr int kTop = 24;
constexpr int kLeft = 7;
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 26;

constexpr const char* kReleaseText = "Release every key and sensor: no paper, covers closed.";
constexpr const char* kActuateText = "Press every key and actuate every sensor once.";

}  // namespace

DialogTemplate CSensorCheck::MakeTemplate() {
  DialogTemplate t;
  t.name = "Sensor Check";
  t.caption = "Sensor Check";
  // Six cells of 52 units plus the margins make the dialog 326 units wide; two rows of 62 units
  // make it 172 units high.
  t.cx = kLeft * 2 + kColumns * kCellWidth;
  t.cy = kTop + 2 * kCellHeight + 24;
  t.controls.push_back({kIdStatus, ControlKind::Text, kReleaseText, {kLeft, 8, t.cx - 2 * kLeft, 10}});
  const auto bits = CheckedSensorBits();
  for (size_t i = 0; i < bits.size(); ++i) {
    const int id = static_cast<int>(i);
    // Cells run left to right in rows of six: entry 7 sits in column 1 of row 1, at x 59 and y 86.
    const int x = kLeft + (id % kColumns) * kCellWidth;
    const int y = kTop + (id / kColumns) * kCellHeight;
    t.controls.push_back({kIdPictureFirst + id, ControlKind::Picture, "", {x + 4, y, kPictureWidth, kPictureHeight}});
    t.controls.push_back({kIdLabelFirst + id, ControlKind::Text, bits[i].label, {x, y + 28, kCellWidth - 2, 9}, kAlignCenter});
    t.controls.push_back({-1, ControlKind::Text, "OFF", {x + 4, y + 40, 18, 9}});
    t.controls.push_back({kIdOffMarkFirst + id, ControlKind::Picture, "", {x + 24, y + 39, 10, 10}, kHidden});
    t.controls.push_back({-1, ControlKind::Text, "ON", {x + 4, y + 51, 18, 9}});
    t.controls.push_back({kIdOnMarkFirst + id, ControlKind::Picture, "", {x + 24, y + 50, 10, 10}, kHidden});
  }
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {t.cx - kLeft - 50, t.cy - 20, 50, 14}});
  return t;
}

CSensorCheck::CSensorCheck() : CDialog(MakeTemplate()) {}

CSensorCheck::~CSensorCheck() = default;

bool CSensorCheck::OnInitDialog() {
  LocalizeDialog();
  CDialogUnits units(Window()->font());
  // Pictures are drawn in pixels converted from the controls' dialog-unit sizes, so they match the
  // dialog font.
  actuated_ = DrawSensor(true, units.X(kPictureWidth), units.Y(kPictureHeight));
  released_ = DrawSensor(false, units.X(kPictureWidth), units.Y(kPictureHeight));
  // Both marks are square, using the smaller of the two converted sizes.
  const int mark = std::min(units.X(10), units.Y(10));
  offMark_ = DrawLamp(true, mark, QColor(230, 160, 20));
  onMark_ = DrawLamp(true, mark);
  passed_ = false;
  // The forced first redraw sets every picture and mark from an empty snapshot, because the worker
  // does not exist yet.
  Redraw(true);
  SetTimer(kTimerRedraw, 100);
  worker_ = std::make_unique<CSensorCheckWorker>(GetScanner());
  worker_->Start();
  return true;
}

void CSensorCheck::OnTimer(int id) {
  if (id == kTimerRedraw) Redraw(false);
}

void CSensorCheck::Redraw(bool force) {
  CSensorCheckWorker::Snapshot state;
  if (worker_) state = worker_->Get();
  const auto bits = CheckedSensorBits();
  for (size_t i = 0; i < bits.size(); ++i) {
    const uint32_t bit = 1u << bits[i].bit;
    const int id = static_cast<int>(i);
    // A sensor's picture is replaced only when its bit differs from the word shown last time.
    if (force || ((state.word ^ shownWord_) & bit))
      SetItemPicture(kIdPictureFirst + id, (state.word & bit) ? actuated_ : released_);
    if (force) {
      SetItemPicture(kIdOffMarkFirst + id, offMark_);
      SetItemPicture(kIdOnMarkFirst + id, onMark_);
    }
    // Marks are shown or hidden on every tick, so a mark the worker clears disappears again.
    ShowItem(kIdOffMarkFirst + id, (state.offSeen & bit) != 0);
    ShowItem(kIdOnMarkFirst + id, (state.onSeen & bit) != 0);
  }
  if (force || state.onPhase != shownOnPhase_)
    SetDlgItemText(kIdStatus, Translate(state.onPhase ? kActuateText : kReleaseText));
  shownWord_ = state.word;
  shownOff_ = state.offSeen;
  shownOn_ = state.onSeen;
  shownOnPhase_ = state.onPhase;
}

void CSensorCheck::OnCommand(int id, int code) {
  if (code == kNotifyClicked && (id == kIdClose || id == kIdCancel || id == kIdOk)) EndDialog(kIdCancel);
}

void CSensorCheck::OnDestroy() {
  if (!worker_) return;
  worker_->Stop(CSensorCheckWorker::kStopWait);
  // The result is read before the worker is destroyed; if the dialog never initialised, passed_
  // stays false.
  passed_ = worker_->Passed();
  worker_.reset();
}

bool RunSensorCheck() {
  CSensorCheck dialog;
  dialog.DoModal();
  return dialog.Passed();
}
