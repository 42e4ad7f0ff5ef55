#pragma once

class CSpinWidget;

class CSpinCtrl {
public:
  explicit CSpinCtrl(CSpinWidget* spin = nullptr) : spin_(spin) {}
  bool IsValid() const { return spin_ != nullptr; }
  CSpinWidget* Widget() const { return spin_; }

  void SetRange(long long lower, long long upper);
  long long GetLower() const;
  long long GetUpper() const;
  // Sets the buddy edit's number (clamped to the range).
  void SetPos(long long position);
  long long GetPos() const;

private:
  CSpinWidget* spin_;
};
