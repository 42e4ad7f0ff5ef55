#pragma once
#include "check/CSwitch.h"

// The flapper (paper guide): one bit of the shared output byte.
class CFlapper : public CSwitch {
public:
  static constexpr uint8_t kOutputBit = 0x04;
  using CSwitch::CSwitch;
  void TurnOn() override;
  void TurnOff() override;
};
