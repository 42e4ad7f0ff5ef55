/*
 * A handle to a progress bar that may be null; an empty handle ignores setters and reads every
 * bound and position as 0.
 */
#pragma once

class QProgressBar;

class CProgressCtrl {
public:
  explicit CProgressCtrl(QProgressBar* bar = nullptr) : bar_(bar) {}
  bool IsValid() const { return bar_ != nullptr; }
  QProgressBar* Widget() const { return bar_; }

  void SetRange(int lower, int upper);
  int GetLower() const;
  int GetUpper() const;
  // Positions outside the range are clamped to it.
  void SetPos(int position);
  int GetPos() const;

private:
  QProgressBar* bar_;
};
