/*
 * Sets or clears the clutch's output-byte bit after updating the running flag; send errors are
 * dropped.
 */
#include "check/CClutch.h"

#include "scanner/CScanner.h"

void CClutch::TurnOn() {
  CSwitch::TurnOn();
  SendIgnoringErrors([this] { Scanner().SetOutputBit(kOutputBit); });
}

void CClutch::TurnOff() {
  CSwitch::TurnOff();
  SendIgnoringErrors([this] { Scanner().ClearOutputBit(kOutputBit); });
}
