/*
 * All copies of a poster share one mutex-guarded target, so a Detach on the GUI thread stops every
 * later Post from any thread.
 */
#include "gui/framework/CMessagePoster.h"

#include <QCoreApplication>

#include "gui/framework/CDialogMessageEvent.h"

CMessagePoster CMessagePoster::Create() {
  CMessagePoster poster;
  poster.state_ = std::make_shared<State>();
  return poster;
}

bool CMessagePoster::Post(unsigned message, uintptr_t wParam, intptr_t lParam) const {
  // A default-constructed poster has no state, so posting answers false and attaching does
  // nothing.
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  if (!state_->target) return false;
  // postEvent is thread-safe; holding the lock keeps the target alive until it is queued.
  QCoreApplication::postEvent(state_->target, new CDialogMessageEvent(message, wParam, lParam));
  return true;
}

void CMessagePoster::Attach(QObject* target) {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->target = target;
}

void CMessagePoster::Detach() { Attach(nullptr); }
