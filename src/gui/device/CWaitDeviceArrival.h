#pragma once
#include <memory>
#include <string>

#include "gui/framework/CDialog.h"

class CDeviceChangeListener;

// Restarts the open scanner, waits until it is back and reopens it. The reopen is tried
// 12 s after the restart, or 4 s after the latest arrival of a device, whichever comes
// later; a failed reopen waits for the next arrival. Ends with OK once the scanner is open
// again; cancelled by the user it leaves the scanner closed.
class CWaitDeviceArrival : public CDialog {
public:
  static constexpr int kIdMessage = 1134;
  static constexpr int kTimerReopen = 100;
  static constexpr unsigned kMessageReopen = 0x404;
  static constexpr int kFirstWaitMs = 12000;
  static constexpr int kAfterArrivalMs = 4000;

  explicit CWaitDeviceArrival(std::string message);
  ~CWaitDeviceArrival() override;

  static DialogTemplate MakeTemplate();
  // The caller's message followed by the attention lines, each translated.
  static std::string AttentionText(const std::string& message);

protected:
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  std::string message_;
  std::unique_ptr<CDeviceChangeListener> listener_;
};
