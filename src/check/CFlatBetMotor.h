#pragma once
#include "check/CMotor.h"

// The flatbed carriage motor.
class CFlatBetMotor : public CMotor {
public:
  using CMotor::CMotor;
  void TurnOn() override;
  void TurnOff() override;
};
