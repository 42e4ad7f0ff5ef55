/*
 * A handle to a slider that may be null; an empty handle ignores every setter and reads bounds and
 * position as 0.
 */
#pragma once

class QSlider;

class CTrackBarCtrl {
public:
  explicit CTrackBarCtrl(QSlider* slider = nullptr) : slider_(slider) {}
  bool IsValid() const { return slider_ != nullptr; }
  QSlider* Widget() const { return slider_; }

  void SetRange(int lower, int upper);
  int GetLower() const;
  int GetUpper() const;
  void SetPos(int position);  // clamped to the range
  int GetPos() const;
  void SetTicFrequency(int every);
  void SetPageSize(int size);

private:
  QSlider* slider_;
};
