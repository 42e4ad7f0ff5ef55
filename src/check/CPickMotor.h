#pragma once
#include "check/CMotor.h"

// The pick motor only knows running or not: any speed switches it on.
class CPickMotor : public CMotor {
public:
  using CMotor::CMotor;
  void TurnOn() override;
  void TurnOff() override;
};
