/*
 * Keeps the spin position and the shown start equal, clamped between 0 and line width minus
 * visible width.
 */
#include "gui/adjust/CAreaMoveSpinButtonCtrl.h"

#include <algorithm>


void CAreaMoveSpinButtonCtrl::SetArea(long lineWidth, long visible) {
  lineWidth_ = std::max(0L, lineWidth);
  // The visible width is at least 1 and at most the line width; a width of 0 still gives 1.
  visible_ = std::clamp(visible, 1L, std::max(1L, lineWidth_));
  // The old start is kept across the range change and clamped again.
  long start = shown_;
  spin_.SetRange(0, LastStart());
  SetStart(start);
}

long CAreaMoveSpinButtonCtrl::LastStart() const { return std::max(0L, lineWidth_ - visible_); }

// For example, 250 visible columns step by 25, and fewer than 20 step by 1.
long CAreaMoveSpinButtonCtrl::GetStep() const { return std::max(1L, visible_ / 10); }

void CAreaMoveSpinButtonCtrl::SetStart(long start) {
  shown_ = std::clamp(start, 0L, LastStart());
  spin_.SetPos(shown_);
}

void CAreaMoveSpinButtonCtrl::Center() { SetStart((lineWidth_ - visible_) / 2); }

void CAreaMoveSpinButtonCtrl::Snap() {
  long now = static_cast<long>(spin_.GetPos());
  // An arrow moves the spin by one, but the shown start moves a whole step from its previous
  // value.
  if (now > shown_) SetStart(shown_ + GetStep());
  else if (now < shown_) SetStart(shown_ - GetStep());
  else SetStart(now);
}
