/*
 * Forwards to an optional QProgressBar: with none it answers 0 and ignores setters; a range given
 * backwards is swapped.
 */
#include "gui/framework/CProgressCtrl.h"

#include <QProgressBar>
#include <algorithm>

void CProgressCtrl::SetRange(int lower, int upper) {
  if (!bar_) return;
  if (upper < lower) std::swap(lower, upper);
  bar_->setRange(lower, upper);
}

int CProgressCtrl::GetLower() const { return bar_ ? bar_->minimum() : 0; }
int CProgressCtrl::GetUpper() const { return bar_ ? bar_->maximum() : 0; }

void CProgressCtrl::SetPos(int position) {
  if (bar_) bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

// A QProgressBar that was never set or was reset reports a value below its minimum; this maps that
// to the lower bound.
int CProgressCtrl::GetPos() const { return bar_ ? std::max(bar_->value(), bar_->minimum()) : 0; }
