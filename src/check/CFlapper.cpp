/*
 * Sets or clears the flapper's output-byte bit after updating the running flag; send errors are
 * dropped.
 */
#include "check/CFlapper.h"

#include "scanner/CScanner.h"

void CFlapper::TurnOn() {
  CSwitch::TurnOn();
  SendIgnoringErrors([this] { Scanner().SetOutputBit(kOutputBit); });
}

void CFlapper::TurnOff() {
  CSwitch::TurnOff();
  SendIgnoringErrors([this] { Scanner().ClearOutputBit(kOutputBit); });
}
