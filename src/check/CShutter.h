#pragma once
#include "check/CSwitch.h"

// The shutter: one bit of the shared output byte.
class CShutter : public CSwitch {
public:
  static constexpr uint8_t kOutputBit = 0x02;
  using CSwitch::CSwitch;
  void TurnOn() override;
  void TurnOff() override;
};
