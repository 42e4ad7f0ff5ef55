#pragma once
#include <QEvent>
#include <cstdint>

// A private window message on its way to a dialog: the message number (404h, 8006h,
// 8008h, ...) and its two parameters.
class CDialogMessageEvent : public QEvent {
public:
  CDialogMessageEvent(unsigned message, uintptr_t wParam, intptr_t lParam)
      : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

  static QEvent::Type EventType();

  unsigned Message() const { return message_; }
  uintptr_t WParam() const { return wParam_; }
  intptr_t LParam() const { return lParam_; }

private:
  unsigned message_;
  uintptr_t wParam_;
  intptr_t lParam_;
};

// Drops every dialog message still waiting in the queue, for all dialogs (what the start
// routine does after each service run).
void RemovePendingDialogMessages();
