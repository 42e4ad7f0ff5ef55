/*
 * Starts and stops the carriage through output control commands; errors are dropped.
 */
#include "check/CFlatBetMotor.h"

#include "scanner/CScanner.h"

void CFlatBetMotor::TurnOn() {
  CMotor::TurnOn();
  // Mode adds 01h and direction 02h, so both set give 03h.
  const auto bits = static_cast<uint8_t>((GetMode() ? 0x01 : 0) + (GetDirection() ? 0x02 : 0));
  SendIgnoringErrors([&] { Scanner().SendOutputControl(1, bits); });
}

void CFlatBetMotor::TurnOff() {
  CMotor::TurnOff();
  SendIgnoringErrors([this] { Scanner().SendOutputControl(0, 0); });
}
