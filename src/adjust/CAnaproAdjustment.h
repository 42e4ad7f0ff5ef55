#pragma once
#include <array>

class CScanner;

// The analog front end's offset and gain registers set from measurements: the lamp and
// analog adjustment (single computed corrections), the Anapro adjustment of a sensor
// adjustment mode (offset step, gain search, offset step) and the register dump. Command
// failures and failed searches end a procedure with CCmdError. Runs on the caller's
// thread.
class CAnaproAdjustment {
public:
  // Passes after which a gain search that has not settled gives up.
  static constexpr int kMaxGainPasses = 32;

  explicit CAnaproAdjustment(CScanner& scanner) : scanner_(scanner) {}

  // Offset, light, gain and offset again at the record's scan mode; the results stay in
  // the live record. The both-sides flag is restored, also on failure.
  bool AdjustLampAnapro();
  bool OffsetAdjustment();
  bool GainAdjustment();

  // The Anapro adjustment of the record's mode; the LED adjustment of the mode has run.
  void AnaproAdjustment();
  void AnaproOffsetStep();
  void AnaproGainStep();
  void OffsetSearch(int startOffset);
  void GainSearch(int minGain, int maxGain);
  // Logs the front end's registers and two port values.
  void AnaproDump();

  // The menu's stand-alone runs: the scan mode page is read first and the progress text
  // shown.
  void RunAnaproAlone();

  int LastGainPasses() const { return lastGainPasses_; }

private:
  void SetProfileGeometry(int scanKind);
  void LogResultBlock(const char* step) const;

  CScanner& scanner_;
  int lastGainPasses_ = 0;
};
