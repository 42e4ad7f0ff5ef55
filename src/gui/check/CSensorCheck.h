#pragma once
#include <QPixmap>
#include <cstdint>
#include <memory>

#include "gui/framework/CDialog.h"

class CSensorCheckWorker;

// "Sensor Check": the operator leaves every paper sensor and key released, then works each
// one. Every sensor has a picture that follows it live, an OFF mark once it was seen
// released and an ON mark once it was seen actuated. The dialog passes when, at closing,
// every sensor has its ON mark.
class CSensorCheck : public CDialog {
public:
  static constexpr int kIdStatus = 1300;
  static constexpr int kIdClose = 2;
  static constexpr int kIdPictureFirst = 1401;  // one per checked bit, from bit 31 down
  static constexpr int kIdLabelFirst = 1421;
  static constexpr int kIdOffMarkFirst = 1441;
  static constexpr int kIdOnMarkFirst = 1461;
  static constexpr int kTimerRedraw = 100;

  CSensorCheck();
  ~CSensorCheck() override;
  static DialogTemplate MakeTemplate();

  // After DoModal: whether every sensor and key was seen released and then actuated.
  bool Passed() const { return passed_; }
  // The sensor word the pictures show now.
  uint32_t ShownWord() const { return shownWord_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnTimer(int id) override;
  void OnDestroy() override;

private:
  void Redraw(bool force);

  std::unique_ptr<CSensorCheckWorker> worker_;
  QPixmap actuated_;
  QPixmap released_;
  QPixmap offMark_;
  QPixmap onMark_;
  uint32_t shownWord_ = 0;
  uint32_t shownOff_ = 0;
  uint32_t shownOn_ = 0;
  bool shownOnPhase_ = false;
  bool passed_ = false;
};

// Runs the sensor check modally; true when it passed.
bool RunSensorCheck();
