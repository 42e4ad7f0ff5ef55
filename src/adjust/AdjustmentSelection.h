#pragma once
#include <functional>

class CScanner;

// What the adjustment window runs when no procedure of its own is given, in the fixed order
// of the step list: connect checks, double feed and registration, reference light, counter
// clear, scale rate.
struct AdjustmentSelection {
  int connectChecks = 0;  // each one runs the sensor connect check once (at most two)
  bool registration = false;
  bool doubleFeed = false;
  bool referenceLight = false;
  bool counterClear = false;
  bool scaleRate = false;
  bool ejectFirst = false;  // move the paper out (position 4) before the steps
  int stepNumber = 0;       // non-zero: progress texts start with "No.<n>"

  // The main menu's All Adjustment at the factory level: connect check, registration,
  // reference light, counter clear.
  static AdjustmentSelection AllAdjustment();
};

// The procedures behind the steps. Each answers false when it failed in a way it has already
// shown (a paper wait, a value out of range); command errors are thrown.
struct AdjustmentProcedures {
  using Procedure = std::function<bool(CScanner&)>;
  Procedure checkSensorConnected;
  Procedure registration;
  Procedure doubleFeed;
  Procedure referenceLight;
  Procedure scaleRate;
};

// The tool's own procedures.
AdjustmentProcedures StandardAdjustmentProcedures();
