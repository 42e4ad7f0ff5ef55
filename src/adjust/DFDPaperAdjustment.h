#pragma once
#include "adjust/PaperAdjustSetup.h"

class CPaperWait;
class CScanner;

// What the paper-guided double-feed adjustment found.
struct DfdPaperResult {
  int lightSetting = 0;  // the emitter setting that brought the receive level to its default
  int target = 0;        // the target written last
  int sensorValue = 0;   // the double-feed value of the last sheet fed
  int rounds = 0;        // sheets fed
};

// The double-feed adjustment of the adjustment window: with a sheet held in the path the
// emitter setting is stepped until the receive level is the default one; the sheet is
// taken away and the target is corrected over up to four fed sheets until their
// double-feed value is the default receive light. False when it ended for a reason already
// shown to the person (no paper, cover open, "NG   <value>", "DFD Adjustment Fault.");
// command errors are thrown.
bool DFDPaperAdjustment(CScanner& scanner, CPaperWait& wait, DfdPaperResult* result = nullptr,
                        const LampAdjustStep& lampStep = {});
