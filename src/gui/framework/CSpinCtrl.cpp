/*
 * Forwards to a CSpinWidget, which keeps the range and writes clamped values into its buddy edit;
 * with a null widget, setters do nothing and getters answer 0.
 */
#include "gui/framework/CSpinCtrl.h"

#include "gui/framework/CSpinWidget.h"

void CSpinCtrl::SetRange(long long lower, long long upper) {
  if (spin_) spin_->SetRange(lower, upper);
}
long long CSpinCtrl::GetLower() const { return spin_ ? spin_->Lower() : 0; }
long long CSpinCtrl::GetUpper() const { return spin_ ? spin_->Upper() : 0; }
void CSpinCtrl::SetPos(long long position) {
  if (spin_) spin_->SetValue(position);
}
long long CSpinCtrl::GetPos() const { return spin_ ? spin_->Value() : 0; }
