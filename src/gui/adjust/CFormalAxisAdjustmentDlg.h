#pragma once
#include <array>
#include <optional>

#include "adjust/AxisMarks.h"
#include "gui/framework/CDialog.h"

// "Axis Adjustment" with the distances of the sensor's reference marks, measured in a raw
// adjustment line read (columns of the line).
class CFormalAxisAdjustmentDlg : public CDialog {
public:
  // One read-only field per distance, in the order of AxisMarks::Distance.
  static constexpr int kIdFirstDistance = 1930;
  static constexpr int kIdMeasure = 1950;
  static constexpr int kIdClose = 1;

  CFormalAxisAdjustmentDlg();
  static DialogTemplate MakeTemplate();

  const std::array<std::optional<double>, AxisMarks::kDistanceCount>& Distances() const { return distances_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;

private:
  void Measure();

  std::array<std::optional<double>, AxisMarks::kDistanceCount> distances_{};
};
