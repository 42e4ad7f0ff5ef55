/*
 * Forwards to an optional QSlider after a null check, swapping reversed ranges and clamping
 * positions. Positions set from code are silenced, so only the user's moves signal.
 */
#include "gui/framework/CTrackBarCtrl.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

void CTrackBarCtrl::SetRange(int lower, int upper) {
  if (!slider_) return;
  if (upper < lower) std::swap(lower, upper);
  slider_->setRange(lower, upper);
}

int CTrackBarCtrl::GetLower() const { return slider_ ? slider_->minimum() : 0; }
int CTrackBarCtrl::GetUpper() const { return slider_ ? slider_->maximum() : 0; }

void CTrackBarCtrl::SetPos(int position) {
  if (!slider_) return;
  // Only the user's moves are reported to the dialog.
  QSignalBlocker quiet(slider_);
  slider_->setValue(std::clamp(position, slider_->minimum(), slider_->maximum()));
}

int CTrackBarCtrl::GetPos() const { return slider_ ? slider_->value() : 0; }

void CTrackBarCtrl::SetTicFrequency(int every) {
  if (!slider_) return;
  // A positive interval shows ticks below the slider at that spacing; zero or a negative value
  // hides them and stores 0.
  slider_->setTickPosition(every > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  slider_->setTickInterval(std::max(0, every));
}

void CTrackBarCtrl::SetPageSize(int size) {
  // Page sizes below 1 become 1.
  if (slider_) slider_->setPageStep(std::max(1, size));
}
