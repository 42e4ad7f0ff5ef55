#pragma once
#include "check/CSwitch.h"

// The clutch: one bit of the shared output byte.
class CClutch : public CSwitch {
public:
  static constexpr uint8_t kOutputBit = 0x01;
  using CSwitch::CSwitch;
  void TurnOn() override;
  void TurnOff() override;
};
