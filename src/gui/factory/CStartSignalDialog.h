#pragma once
#include <functional>
#include <string>

#include "gui/framework/CDialog.h"

// Waits until the scanner has held its start condition (a sheet ready) for the hold time:
// the check runs every 100 ms, each success adds 100 ms, a failure starts the count again.
// Ends with OK once held; without a check at once with 3. Shows the prompt and the time
// still to hold ("%d.%d" seconds).
class CStartSignalDialog : public CDialog {
public:
  static constexpr int kIdPrompt = 1000;
  static constexpr int kIdRemaining = 1001;
  static constexpr int kTimerCheck = 100;
  static constexpr int kTickMs = 100;
  static constexpr int kResultNoCheck = 3;

  CStartSignalDialog(std::string prompt, int holdMs, std::function<bool()> check);
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;

private:
  void ShowRemaining();

  std::string prompt_;
  int holdMs_;
  std::function<bool()> check_;
  int heldMs_ = 0;
};
