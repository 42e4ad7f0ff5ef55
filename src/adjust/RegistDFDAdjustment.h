#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "adjust/PaperAdjustMath.h"
#include "adjust/PaperAdjustSetup.h"

class CScanner;

// What the registration and double-feed adjustment measured and wrote.
struct RegistDFDResult {
  int positions = 0;
  // Positions 1, 2, 3 (one entry for the one-position adjustment), as measured.
  std::vector<RegistValues> byPosition;
  // The front-to-back offset written (the mean over the positions).
  int writtenOffset = 0;

  bool doubleFeed = false;
  int averageLevel = 0;   // A
  int revision = 0;       // R
  int sensorValue = 0;    // V after the sheet
  int coefficient = 0;    // C = V + R
  uint16_t target = 0;    // G, written at byte 6
};

// Feeds one chart sheet per position (from the position count down to 1) and sets the
// scanner's registration (registration flag) or the double-feed sensor's coefficient and
// target (double-feed flag). With neither flag it only feeds one sheet. The maximum
// registration is written before the first sheet and stays when a position fails; the
// values found are written only after every position succeeded. Failures are thrown as
// CCmdError: code 160 for a position count other than 1 or 3 or both flags at once, "Not
// enough memory." when a profile cannot be made, the two "Regist adjustment failed!"
// texts when a value lies beyond the largest registration, any command's own error.
RegistDFDResult RegistDFDAdjustment(CScanner& scanner, bool registration, bool doubleFeed, int positionCount,
                                    const LampAdjustStep& lampStep = {});

// Registration only: three positions for the two models, else one.
RegistDFDResult RegistAdjustment(CScanner& scanner, const LampAdjustStep& lampStep = {});
// Double feed only, one position.
RegistDFDResult DFDAdjustment(CScanner& scanner, const LampAdjustStep& lampStep = {});
