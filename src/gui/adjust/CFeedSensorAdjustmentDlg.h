#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "adjust/FeedSensorHistory.h"
#include "app/CKdvArchiveLong.h"
#include "gui/framework/CDialog.h"

// "Feed Sensor Adjustment": shows the tray feed sensor's level live and writes the shown
// level as the sensor's initial value. A worker reads the sensor values whenever the
// timer has taken the previous reading, so the device is never asked faster than the
// dialog shows.
class CFeedSensorAdjustmentDlg : public CDialog {
public:
  static constexpr int kIdReference = 1212;  // live level
  static constexpr int kIdInitial = 1167;    // the initial value stored in the scanner
  static constexpr int kIdChata = 1168;
  static constexpr int kIdChataSpin = 1224;
  static constexpr int kIdSet = 2;
  static constexpr int kIdClose = 1;
  static constexpr int kTimerShow = 100;
  static constexpr int kShowIntervalMs = 100;

  CFeedSensorAdjustmentDlg();
  ~CFeedSensorAdjustmentDlg() override;
  static DialogTemplate MakeTemplate();

  static constexpr const char* kSetError =
      "Feed sensor adjust is error.\nMay be this scanner can not detect the paper on tray.\nPlease check the feed sensor.";

  const FeedSensorHistory& History() const { return history_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnCloseRequest() override;
  void OnNotify(int id, int code) override;
  void OnTimer(int id) override;
  void OnDestroy() override;

private:
  void Work();
  void Wake();
  void StopWorker();
  void ShowInitialValue();
  void Set();
  void Close();
  void ChataEdited();

  CKdvArchiveLong chataArchive_;
  int chata_ = FeedSensorHistory::kDefaultChata;  // the spin's position
  bool settingChataText_ = false;
  FeedSensorHistory history_;

  std::thread worker_;
  std::mutex lock_;  // guards reading_, wake_ and stop_
  std::condition_variable wakeUp_;
  bool wake_ = false;  // auto-reset: one wake-up, one reading
  bool stop_ = false;
  std::array<uint8_t, FeedSensorHistory::kReadingSize> reading_{};
  std::atomic<int> waiting_{0};     // readings not yet shown
  std::atomic<bool> busy_{false};  // the worker is reading
};
