#pragma once
#include <chrono>
#include <cstdint>

class CScanner;

// How long to wait for a scanner that restarts and re-enumerates.
struct ScannerReturnTimings {
  // From the start of the wait to the first attempt to open.
  std::chrono::milliseconds firstOpen{12000};
  // Each arrival of a device postpones the attempt to this long after it, so the device
  // has settled before it is opened.
  std::chrono::milliseconds afterArrival{4000};
  // After a failed attempt with no arrival seen: the next attempt, in case the arrival
  // cannot be seen (no access to the platform's device events).
  std::chrono::milliseconds retry{1000};
  // The whole wait gives up after this long.
  std::chrono::milliseconds limit{120000};
};

// Waits for the scanner to be back on the bus and opens it with the given open flags
// (the transport is closed first). Arrivals of devices are watched throughout. Returns
// false when the scanner could not be opened within the limit.
bool WaitForScannerReturn(CScanner& scanner, uint32_t openFlags, const ScannerReturnTimings& timings);

// What the firmware load's "Auto Reset" does after a successful load: makes the scanner
// restart and re-enumerate (FFh C7h), waits for it and opens it with full identification,
// so it runs and reports its new firmware. Throws CCmdError when the restart command
// fails; false when the scanner did not come back within the limit.
bool RestartAndReopenScanner(CScanner& scanner, const ScannerReturnTimings& timings);
