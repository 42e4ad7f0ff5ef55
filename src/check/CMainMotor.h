#pragma once
#include "check/CMotor.h"

// The main (feed) motor: runs at its speed, backwards with the direction flag.
class CMainMotor : public CMotor {
public:
  using CMotor::CMotor;
  void TurnOn() override;
  void TurnOff() override;
};
