#pragma once
#include "check/CMotor.h"

// An on/off actuator (clutch, shutter, flapper): the motor's flags, its own kind.
class CSwitch : public CMotor {
public:
  using CMotor::CMotor;
};
