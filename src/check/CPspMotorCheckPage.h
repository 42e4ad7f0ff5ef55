#pragma once
#include "check/CCheckTemplatePropertyPage.h"

// The feed motor turns the rollers: the tray sensor flag must pass the roller's mark three
// times, each time seen on and then off again.
class CPspMotorCheckPage : public CCheckTemplatePropertyPage {
public:
  static constexpr int kWatchedBit = 24;
  static constexpr uint16_t kMotorSpeed = 600;
  static constexpr int kTurns = 3;

  using CCheckTemplatePropertyPage::CCheckTemplatePropertyPage;
  std::string PageName() const override { return "Motor Check"; }
  bool AdvanceWhenDone() const override { return true; }
  int Check() override;
};
