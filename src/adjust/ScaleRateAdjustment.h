#pragma once
#include <cstdint>

#include "adjust/PaperAdjustSetup.h"

class CScanner;

// What the scale rate adjustment measured and wrote.
struct ScaleRateResult {
  uint16_t previousRate = 0;  // read before the adjustment (not restored)
  uint32_t measuredLines = 0;
  double ratio = 0.0;
  uint16_t rate = 0;  // written
};

// Feeds the scale chart (its marks "MesurementLength" millimetres apart, section
// "ScaleAdjust" of the INI file), measures the distance in the front image and writes
// known / measured as the scale rate (32768 = 1.0). The rate is 1.0 from the start of the
// adjustment on and stays so when it fails. Failures are thrown as CCmdError: "Not enough
// memory." when a profile cannot be made, "Adjustment failed." (after the message "Scale
// Rate Adjustment Error") when the ratio lies beyond "Scale Max" percent of 1.0, any
// command's own error.
ScaleRateResult ScaleRateAdjustment(CScanner& scanner, const LampAdjustStep& lampStep = {});
