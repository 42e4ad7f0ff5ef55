/*
 * Declares the fan, which overrides only switching on and off.
 */
#pragma once
#include "check/CMotor.h"

// The cooling fan.
class CFan : public CMotor {
public:
  using CMotor::CMotor;
  void TurnOn() override;
  void TurnOff() override;
};
