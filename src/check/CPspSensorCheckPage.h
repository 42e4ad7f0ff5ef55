#pragma once
#include <cstdint>

#include "check/CCheckTemplatePropertyPage.h"

// Every watched sensor and key must first be seen released, then each one actuated.
class CPspSensorCheckPage : public CCheckTemplatePropertyPage {
public:
  // Bits 31-27, 25 and 2-0 of the sensor word.
  static constexpr uint32_t kWatchedBits = 0xFA000007u;

  using CCheckTemplatePropertyPage::CCheckTemplatePropertyPage;
  std::string PageName() const override { return "Sensor Check"; }
  bool AdvanceWhenDone() const override { return true; }
  bool RecordOkOnSuccess() const override { return true; }
  int Check() override;
};
