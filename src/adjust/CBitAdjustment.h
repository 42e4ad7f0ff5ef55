#pragma once
#include <string>

#include "adjust/CSumBuf.h"
#include "adjust/ShadingLevelSettings.h"
#include "adjust/ShadingProfiles.h"

class CScanner;

// The shading step ("Bit Adjustment") of one scan mode, run after the mode's light and
// analog adjustment: a dark profile with every LED off and a white profile with the
// adjusted values, both checked against the level limits of the scanner settings and kept
// for the adjustment data. Nothing is written to the scanner's memory. Runs on the
// caller's thread.
class CBitAdjustment {
public:
  static constexpr int32_t kDarkScanKind = 255;
  static constexpr int32_t kWhiteScanKind = 254;

  explicit CBitAdjustment(CScanner& scanner) : scanner_(scanner) {}

  // Throws CCmdError with the translated failure text of the first failed check ("Black
  // Level Error - Front", "White Level Error - Back", ...) or of a failed command. The live
  // gains, offsets and LEDs end equal to the adjusted values, also after a failed check.
  void BitAdjustment();

  // The profiles of the last run (as far as it got).
  const ShadingProfiles& Profiles() const { return profiles_; }

private:
  void SetProfileGeometry();
  void ReadDark();
  void CheckDark(const ShadingLevelSettings& settings) const;
  void RestoreAdjustedValues();
  void ReadWhite();
  void CheckWhite(const ShadingLevelSettings& settings) const;

  CScanner& scanner_;
  ShadingProfiles profiles_;
};
