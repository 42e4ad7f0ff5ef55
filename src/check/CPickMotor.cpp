/*
 * Starts the pick motor with an on/off value and flag bits; stops it with zeros.
 */
#include "check/CPickMotor.h"

#include "scanner/CScanner.h"

void CPickMotor::TurnOn() {
  CMotor::TurnOn();
  // Any nonzero speed, e.g. 600, sends 1.
  const uint16_t on = GetSpeed() != 0 ? 1 : 0;
  // Direction adds 02h, mode 04h.
  const auto bits = static_cast<uint8_t>((GetDirection() ? 0x02 : 0) + (GetMode() ? 0x04 : 0));
  SendIgnoringErrors([&] { Scanner().SendMotorControl(on, bits); });
}

void CPickMotor::TurnOff() {
  CMotor::TurnOff();
  SendIgnoringErrors([this] { Scanner().SendMotorControl(0, 0); });
}
