#pragma once
#include "adjust/CLight.h"

// The six LED rows of the per-mode LED adjustment: red, green, blue, opposite red,
// opposite green, opposite blue. Row i drives setting numbers 23 + 2i (front) and
// 24 + 2i (back); the targets are filled in by the adjustment. Rows outside 0 to 5 answer
// 0 everywhere.
class CLEDAdjustment : public CLight {
public:
  static constexpr int kRows = 6;
  enum Row { kRed, kGreen, kBlue, kOppositeRed, kOppositeGreen, kOppositeBlue };

  CLEDAdjustment();

  int GetFrontTarget(int row) const override;
  int GetBackTarget(int row) const override;
  int GetFrontSettingNumber(int row) const override;
  int GetBackSettingNumber(int row) const override;

  void SetTargets(int row, int front, int back);

private:
  struct RowData {
    int frontTarget = 0;
    int backTarget = 0;
    int frontSetting = 0;
    int backSetting = 0;
  };
  static bool Valid(int row) { return row >= 0 && row < kRows; }

  RowData rows_[kRows];
};
