#pragma once
#include <QPixmap>
#include <optional>

#include "gui/dialogs/ImprinterCommands.h"
#include "gui/framework/CDialog.h"

// Watches the imprinter: its state is read every 100 ms; the texts change when the state
// changes, the two lamps are redrawn on every tick.
class CCheckImprinterDlg : public CDialog {
public:
  static constexpr int kIdVersion = 1116;
  static constexpr int kIdDetectHead = 1118;
  static constexpr int kId16V = 1119;
  static constexpr int kIdLampHead = 1282;
  static constexpr int kIdLamp16V = 1283;
  static constexpr int kIdDischarge = 1117;
  static constexpr int kIdCartridge = 1120;
  static constexpr int kIdClose = 8;
  static constexpr int kTimerPoll = 1;

  CCheckImprinterDlg();
  static DialogTemplate MakeTemplate();

  // The state last shown.
  const std::optional<ImprinterState>& ShownState() const { return shown_; }
  // Ticks whose lamps were drawn (every tick, whether or not the state changed).
  int LampUpdates() const { return lampUpdates_; }

protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  void OnCommand(int id, int code) override;

private:
  std::optional<ImprinterState> ReadState();
  void ShowTexts(const ImprinterState& state);
  void ShowLamps(bool headDetected);

  std::optional<ImprinterState> shown_;
  QPixmap lit_;
  QPixmap dark_;
  int lampUpdates_ = 0;
};
