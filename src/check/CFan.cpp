/*
 * Sends fan state 1 or 0 after the base updates the running flag; errors are dropped.
 */
#include "check/CFan.h"

#include "scanner/CScanner.h"

void CFan::TurnOn() {
  CMotor::TurnOn();
  SendIgnoringErrors([this] { Scanner().SetFan(1); });
}

void CFan::TurnOff() {
  CMotor::TurnOff();
  SendIgnoringErrors([this] { Scanner().SetFan(0); });
}
