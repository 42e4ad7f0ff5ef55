/*
 * Drives the motor with its speed, direction and mode to start and at speed zero to stop.
 */
#include "check/CMainMotor.h"

#include "scanner/CScanner.h"

void CMainMotor::TurnOn() {
  CMotor::TurnOn();
  SendIgnoringErrors([this] { Scanner().DriveMotor(GetSpeed(), GetDirection(), GetMode()); });
}

void CMainMotor::TurnOff() {
  CMotor::TurnOff();
  SendIgnoringErrors([this] { Scanner().DriveMotor(0, false, false); });
}
