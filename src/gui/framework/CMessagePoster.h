#pragma once
#include <QObject>
#include <cstdint>
#include <memory>
#include <mutex>

// Posts private messages to one dialog from any thread. Workers keep a copy; once the
// dialog's window is gone a post does nothing and answers false, so a late worker can
// never reach a destroyed window.
class CMessagePoster {
public:
  CMessagePoster() = default;

  bool Post(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) const;

  // The dialog's side: the window to deliver to, or nullptr when it closes.
  void Attach(QObject* target);
  void Detach();
  // A poster with its own target state (each dialog makes one).
  static CMessagePoster Create();

private:
  struct State {
    std::mutex mutex;
    QObject* target = nullptr;
  };
  std::shared_ptr<State> state_;
};
