#pragma once
#include "gui/framework/CSpinCtrl.h"

// The spin control of the axis dialog: its position is the first column of the stretch of
// the line that the graph shows, stepped a tenth of the shown width at a time and always
// keeping the stretch inside the line.
class CAreaMoveSpinButtonCtrl {
public:
  CAreaMoveSpinButtonCtrl() = default;
  explicit CAreaMoveSpinButtonCtrl(CSpinCtrl spin) : spin_(spin) {}

  // A line of lineWidth columns of which visible are shown.
  void SetArea(long lineWidth, long visible);
  long GetStart() const { return shown_; }
  void SetStart(long start);
  // The shown stretch centred on the line.
  void Center();
  // After an arrow: the buddy's number rounded to the step and held inside the line.
  void Snap();
  long GetVisible() const { return visible_; }
  long GetStep() const;

private:
  long LastStart() const;

  CSpinCtrl spin_;
  long lineWidth_ = 0;
  long visible_ = 0;
  long shown_ = 0;  // the start the graph shows
};
