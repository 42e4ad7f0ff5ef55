/*
 * Keeps the six LED rows of the LED adjustment, each with its front and back target and setting
 * numbers. The constructor fixes the setting numbers and SetTargets fills in the targets, and rows
 * outside the range are ignored or answer 0.
 */
#include "adjust/CLEDAdjustment.h"

CLEDAdjustment::CLEDAdjustment() {
  for (int i = 0; i < kRows; ++i) {
    // Row 0 gets 23 and 24, and row 5 gets 33 and 34.
    rows_[i].frontSetting = 23 + 2 * i;
    rows_[i].backSetting = 24 + 2 * i;
  }
}

int CLEDAdjustment::GetFrontTarget(int row) const { return Valid(row) ? rows_[row].frontTarget : 0; }
int CLEDAdjustment::GetBackTarget(int row) const { return Valid(row) ? rows_[row].backTarget : 0; }
int CLEDAdjustment::GetFrontSettingNumber(int row) const { return Valid(row) ? rows_[row].frontSetting : 0; }
int CLEDAdjustment::GetBackSettingNumber(int row) const { return Valid(row) ? rows_[row].backSetting : 0; }

void CLEDAdjustment::SetTargets(int row, int front, int back) {
  if (!Valid(row)) return;
  rows_[row].frontTarget = front;
  rows_[row].backTarget = back;
}
