#pragma once
#include <cstdint>

class CScanner;

// The image sensor connect check: lights one side of the feeder sensor at a time (back
// first) at "ConnectCheckLEDValue" and fails when any pixel of the side stays below
// "ConnectCheckLevelMinFeeder": the operator is shown the level ("Sensor Light Error"), and
// the check throws CCmdError with the side's connect check error. The whole scan setting
// record is put back afterwards, also after a failure. Runs on the caller's thread.
void CheckSensorConnected(CScanner& scanner);

// The level of one side the check found last (for reports); 0 before any pass.
struct ConnectCheckLevels {
  uint16_t back = 0;
  uint16_t front = 0;
};
// The same check, answering the levels it measured when both sides pass.
ConnectCheckLevels CheckSensorConnectedLevels(CScanner& scanner);
