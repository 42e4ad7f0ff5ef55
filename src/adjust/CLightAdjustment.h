#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "adjust/CLEDAdjustment.h"
#include "adjust/CSumBuf.h"

class CScanner;

// The light (LED) adjustments on the scanner's setting record: the per-mode LED search
// that brings each LED of both sides to a target derived from the sensor's saturation,
// and the single proportional correction used inside the lamp and analog adjustment.
// Every command failure ends a procedure with its CCmdError; progress texts go to the
// operator. Runs on the caller's thread.
class CLightAdjustment {
public:
  enum class LevelKind { kGraySaturation, kColourMaximum, kCurrent };
  struct Levels {
    uint32_t front = 0;
    uint32_t back = 0;
    // Red, green, blue of each side (colour mode, kinds kColourMaximum and kCurrent).
    std::array<uint32_t, 3> frontChannels{};
    std::array<uint32_t, 3> backChannels{};
  };

  static constexpr int kMaxSearchPasses = 32;

  explicit CLightAdjustment(CScanner& scanner) : scanner_(scanner) {}

  // The per-mode LED adjustment for the colour mode and resolution in the record. Does
  // nothing with the flatbed sensor. Leaves the results in the adjusted LED records.
  void LEDAdjustment();
  // Saturation levels (front, back): every LED at full drive.
  std::pair<uint32_t, uint32_t> MeasureSaturateLevel();
  // Dark levels of both sides at the given offsets, kept for the LED search.
  void MeasureBlackLevel(int frontOffset, int backOffset);
  // The iterative search for one LED of both sides.
  void SearchLED(int frontTarget, int backTarget, int frontSetting, int backSetting);
  // White levels above the dark profile.
  Levels GetLevel(LevelKind kind);
  // The three-step correction; true unless a command fails (then CCmdError).
  bool LightAdjustment();
  // The menu's stand-alone run: the scan mode page is read first and the progress text
  // shown.
  void RunLEDAlone();

  std::pair<uint32_t, uint32_t> BlackLevels() const { return {blackFront_, blackBack_}; }
  // Passes the last SearchLED took.
  int LastSearchPasses() const { return lastPasses_; }
  const CLEDAdjustment& Rows() const { return rows_; }

private:
  // Front and back parts of a profile: colour planes split and joined per side.
  std::pair<CSumBuf, CSumBuf> SidesOf(const CSumBuf& profile) const;
  void SetSearchGeometry();
  void KeepAdjustedLeds();

  CScanner& scanner_;
  CLEDAdjustment rows_;
  uint32_t blackFront_ = 0;
  uint32_t blackBack_ = 0;
  int lastPasses_ = 0;
};
