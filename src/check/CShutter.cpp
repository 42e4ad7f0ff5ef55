/*
 * Sets or clears the shutter's output bit on the scanner after the base class updates its own
 * state.
 */
#include "check/CShutter.h"

#include "scanner/CScanner.h"

void CShutter::TurnOn() {
  CSwitch::TurnOn();
  SendIgnoringErrors([this] { Scanner().SetOutputBit(kOutputBit); });
}

void CShutter::TurnOff() {
  CSwitch::TurnOff();
  SendIgnoringErrors([this] { Scanner().ClearOutputBit(kOutputBit); });
}
