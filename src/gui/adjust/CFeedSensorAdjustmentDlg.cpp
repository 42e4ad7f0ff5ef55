/*
 * Runs the feed sensor adjustment: a worker thread reads the sensor values on request while a
 * timer shows them. Each timer tick that finds a finished reading copies it under lock_, wakes the
 * worker for the next one, appends it to the history and shows its level byte. The chata spin and
 * edit feed the history's chata, and Set writes the shown live level as the stored initial value.
 * Close only stops the timer and ends the dialog; the worker is stopped and joined in OnDestroy
 * and in the destructor.
 */
#include "gui/adjust/CFeedSensorAdjustmentDlg.h"

#include <algorithm>

#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/NumberText.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CFeedSensorAdjustmentDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Feed Sensor Adjustment";
  t.caption = "Feed Sensor Adjustment";
  t.cx = 169;
  t.cy = 102;
  t.controls = {
      {-1, ControlKind::Text, "Feed Sensor Ref Data", {7, 10, 90, 8}},
      {kIdReference, ControlKind::Edit, "", {100, 8, 60, 12}, kReadOnly | kAlignRight},
      {-1, ControlKind::Text, "Current Initial Value", {7, 28, 90, 8}},
      {kIdInitial, ControlKind::Edit, "", {100, 26, 60, 12}, kReadOnly | kAlignRight},
      {-1, ControlKind::Text, "Chata", {7, 46, 90, 8}},
      {kIdChata, ControlKind::Edit, "", {100, 44, 48, 12}, kNumber | kAlignRight},
      {kIdChataSpin, ControlKind::Spin, "", {148, 44, 12, 12}, kStyleNone, kIdChata},
      {kIdSet, ControlKind::PushButton, "&Set", {7, 80, 70, 15}},
      {kIdClose, ControlKind::DefaultButton, "&Close", {92, 80, 70, 15}},
  };
  return t;
}

CFeedSensorAdjustmentDlg::CFeedSensorAdjustmentDlg() : CDialog(MakeTemplate()) {}

CFeedSensorAdjustmentDlg::~CFeedSensorAdjustmentDlg() { StopWorker(); }

bool CFeedSensorAdjustmentDlg::OnInitDialog() {
  LocalizeDialog();
  // The archived value passes through ValidChata before it reaches the history and the spin.
  chata_ = FeedSensorHistory::ValidChata(LoadArchiveLong(chataArchive_, profile::kDconFeedSensorChata));
  history_.SetChata(chata_);
  CSpinCtrl spin = Spin(kIdChataSpin);
  spin.SetRange(FeedSensorHistory::kMinChata, FeedSensorHistory::kMaxChata);
  // The flag makes ChataEdited ignore the change notification that SetPos can raise, so setting
  // the position here does not count as an edit.
  settingChataText_ = true;
  spin.SetPos(chata_);
  settingChataText_ = false;
  WriteLog("Range  min : %d\t\tmax : %d\n", FeedSensorHistory::kMinChata, FeedSensorHistory::kMaxChata);

  ShowInitialValue();
  {
    std::lock_guard guard(lock_);
    stop_ = false;
    wake_ = false;
  }
  waiting_ = 0;
  worker_ = std::thread([this] { Work(); });
  Wake();  // the first reading; later ones are asked for by the timer
  SetTimer(kTimerShow, kShowIntervalMs);
  return true;
}

void CFeedSensorAdjustmentDlg::ShowInitialValue() {
  uint16_t initial = 0;
  if (SwallowCommandErrors([&] { initial = GetScanner().ReadFeedSensorReference(); }))
    SetDlgItemInt(kIdInitial, initial);
}

void CFeedSensorAdjustmentDlg::Work() {
  // wait releases lock_ only while blocked; stop_ is tested before wake_ is consumed, so a stop
  // request wins over a pending wake-up.
  std::unique_lock guard(lock_);
  for (;;) {
    wakeUp_.wait(guard, [this] { return wake_ || stop_; });
    if (stop_) return;
    wake_ = false;
    busy_ = true;
    // The reading buffer stays locked while the device answers, so the timer never sees
    // half a reading.
    CMsgBuffer values;
    bool read = SwallowCommandErrors([&] { values = GetScanner().ReadSensorValues(); });
    // A failed read or a reply shorter than kReadingSize is not counted, so waiting_ stays at zero
    // and the timer's retry branch asks again once busy_ is false.
    if (read && values.GetSize() >= reading_.size()) {
      std::copy_n(values.GetData(), reading_.size(), reading_.begin());
      waiting_.fetch_add(1);
    }
    busy_ = false;
  }
}

void CFeedSensorAdjustmentDlg::Wake() {
  {
    std::lock_guard guard(lock_);
    wake_ = true;
  }
  wakeUp_.notify_one();
}

void CFeedSensorAdjustmentDlg::OnTimer(int id) {
  if (id != kTimerShow) return;
  // The reading is copied and the worker woken before the history is updated, so the next device
  // read overlaps with the display work.
  if (waiting_.load() > 0) {
    std::array<uint8_t, FeedSensorHistory::kReadingSize> reading;
    {
      std::lock_guard guard(lock_);
      reading = reading_;
    }
    waiting_.fetch_sub(1);
    Wake();
    history_.Append(reading);
    SetDlgItemInt(kIdReference, reading[FeedSensorHistory::kLevelByte]);
  } else if (!busy_.load()) {
    // The last read failed: try again, a cable put back in brings the reading back.
    Wake();
  }
}

void CFeedSensorAdjustmentDlg::OnCommand(int id, int code) {
  if (id == kIdChata && code == kNotifyEditChange) {
    ChataEdited();
    return;
  }
  if (code != kNotifyClicked) return;
  if (id == kIdSet) Set();
  if (id == kIdClose) Close();
}

void CFeedSensorAdjustmentDlg::OnCloseRequest() { Close(); }

void CFeedSensorAdjustmentDlg::OnNotify(int id, int code) {
  if (id == kIdChataSpin && code == kNotifyDeltaPos) ChataEdited();
}

void CFeedSensorAdjustmentDlg::ChataEdited() {
  if (settingChataText_) return;
  // Text that is not a whole number within kMinChata…kMaxChata puts the spin back at the last
  // accepted chata_.
  std::optional<int64_t> typed =
      ParseWholeNumber(GetDlgItemText(kIdChata), FeedSensorHistory::kMinChata, FeedSensorHistory::kMaxChata);
  if (typed) {
    chata_ = static_cast<int>(*typed);
    history_.SetChata(chata_);
    return;
  }
  settingChataText_ = true;
  Spin(kIdChataSpin).SetPos(chata_);
  settingChataText_ = false;
}

void CFeedSensorAdjustmentDlg::Set() {
  std::optional<int64_t> level = ParseWholeNumber(GetDlgItemText(kIdReference), 0, INT64_MAX);
  if (!level) {
    MessageBox(kSetError);
    return;
  }
  // Levels above 16 bits are clamped before narrowing, e.g. 70000 is written as 65535 rather than
  // wrapping to 4464.
  auto value = static_cast<uint16_t>(std::min<int64_t>(*level, 65535));
  // When RunForErrorText returns false the stored initial value is read back and shown; any other
  // outcome ends in the set error message.
  if (!RunForErrorText([&] { GetScanner().WriteFeedSensorInitial(value); })) {
    ShowInitialValue();
    return;
  }
  MessageBox(kSetError);
}

void CFeedSensorAdjustmentDlg::Close() {
  KillTimer(kTimerShow);
  {
    std::lock_guard guard(lock_);
    wake_ = false;
  }
  EndDialog(kIdClose);
}

void CFeedSensorAdjustmentDlg::OnDestroy() { StopWorker(); }

// stop_ is set under lock_ so the worker cannot miss it between its predicate check and its wait;
// join is skipped when the thread is not joinable, so the call from both OnDestroy and the
// destructor is harmless.
void CFeedSensorAdjustmentDlg::StopWorker() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  wakeUp_.notify_all();
  if (worker_.joinable()) worker_.join();
}
