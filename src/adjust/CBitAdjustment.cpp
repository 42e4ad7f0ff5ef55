/*
 * Runs the shading step of one scan mode: a dark profile with every LED off, then a white profile
 * with the adjusted gains, offsets and LEDs, each checked against the level limits when its check
 * is enabled, and finally the dark-corrected white turned into coefficients. BitAdjustment fixes
 * the order, and profiles_ is the state the steps share: ReadDark fills the dark profile that
 * ReadWhite and the coefficient step subtract, so it must run first. Index 1 of the record's gain
 * and offset arrays and the extras' adjusted LEDs hold the adjusted values, and index 0 and the
 * LED arrays are the live ones the reads use.
 */
#include "adjust/CBitAdjustment.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "adjust/AdjustTextDump.h"
#include "adjust/CAdjustReader.h"
#include "adjust/ShadingLevelCheck.h"
#include "adjust/ShadingMath.h"
#include "device/CCmdError.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// The sensorFormat value of the feeder sensor; with it the profiles are read duplex and checked as
// front and back halves.
constexpr int kFeederFormat = 16;
// samplesPerPixel of colour mode, which selects the three-plane handling.
constexpr int kColourMode = 3;
// All twelve LEDs, front and back of each colour in turn, as the LED adjustment sets them.
constexpr int kAllLedSettings[] = {kSetFrontLed1,         kSetFrontLed2,         kSetFrontLed3,
                                   kSetBackLed1,          kSetBackLed2,          kSetBackLed3,
                                   kSetFrontOppositeLed1, kSetFrontOppositeLed2, kSetFrontOppositeLed3,
                                   kSetBackOppositeLed1,  kSetBackOppositeLed2,  kSetBackOppositeLed3};

// Zeroes the single and excluded colour settings so that a read covers every colour; done before
// the reads and again when the step ends.
void ClearColourSelections(CScanner& scanner) {
  scanner.CSetting::Apply(kSetSingleColour, 0);
  scanner.CSetting::Apply(kSetExcludedColour, 0);
}

}  // namespace

// Must run before any read: duplex only for the feeder, 12 bits per sample, the full line width
// and the profile line count.
void CBitAdjustment::SetProfileGeometry() {
  CScanner& s = scanner_;
  s.CSetting::Apply(kSetDuplex, s.Extras().sensorFormat == kFeederFormat ? 1 : 0);
  s.CSetting::Apply(kSetBitsPerSample, 12);
  s.CSetting::Apply(kSetWidth, CAdjustReader::FullLineWidth(s));
  s.CSetting::Apply(kSetLength, CAdjustReader::kProfileLines);
  ClearColourSelections(s);
}

void CBitAdjustment::BitAdjustment() {
  // Reset first, so that Profiles() after a failure shows only what this run got.
  profiles_ = ShadingProfiles{};
  // Called before the record's samplesPerPixel and xResolution are read below.
  scanner_.GetScanMode();
  SetProfileGeometry();
  profiles_.feeder = scanner_.Extras().sensorFormat == kFeederFormat;
  profiles_.colour = scanner_.Record().samplesPerPixel == kColourMode;
  profiles_.xResolution = scanner_.Record().xResolution;

  // The settings are loaded once per run; a blackCheck or whiteCheck of 0 turns that check off.
  const ShadingLevelSettings settings = ShadingLevelSettings::Load();
  ReadDark();
  if (settings.blackCheck != 0) {
    try {
      CheckDark(settings);
    } catch (const CCmdError&) {
      // The record must not keep the dark read's values (every LED off) when the step ends.
      RestoreAdjustedValues();
      throw;
    }
  }
  // Needed before the white read, because ReadDark left every LED at 0 and the white profile must
  // be lit with the adjusted values.
  RestoreAdjustedValues();
  ReadWhite();
  if (settings.whiteCheck != 0) CheckWhite(settings);

  // The coefficients come from the whole dark-corrected profile, as the planes were cut
  // from it.
  profiles_.whiteCoefficients = SubtractDark(profiles_.storedWhite, profiles_.dark);
  // Scales the corrected profile towards the whiteTarget of the settings.
  ToWhiteCoefficients(profiles_.whiteCoefficients, settings.whiteTarget);
  DumpProfileText(profiles_.whiteCoefficients, "whiteR.txt");
  ClearColourSelections(scanner_);
}

// The dark profile is kept twice, as dark (used for subtraction) and storedDark.
void CBitAdjustment::ReadDark() {
  tagSETTING& r = scanner_.Record();
  scanner_.CSetting::Apply(kSetScanKind, kDarkScanKind);
  for (int setting : kAllLedSettings) scanner_.CSetting::Apply(setting, 0);
  // The live gains take the adjusted ones, so the dark read uses the same gains as the later white
  // read.
  std::memcpy(r.gain[0], r.gain[1], sizeof r.gain[0]);
  CAdjustReader(scanner_).ReadAdjustLine(profiles_.dark, true, 0);
  DumpProfileText(profiles_.dark, "Black.txt");
  profiles_.storedDark = profiles_.dark;
}

// The feeder is tested before colour, so a colour feeder profile is checked as front and back
// halves, not as planes. Only the feeder back half uses ignorePixelsBack.
void CBitAdjustment::CheckDark(const ShadingLevelSettings& s) const {
  const CSumBuf& dark = profiles_.dark;
  if (profiles_.feeder) {
    const auto [front, back] = dark.SplitHalves();
    CheckShadingLevel(front, s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Front");
    CheckShadingLevel(back, s.blackMin, s.blackMax, s.ignorePixelsBack, "Black Level Error - Back");
  } else if (profiles_.colour) {
    const auto planes = dark.Deinterleave3();
    CheckShadingLevel(planes[0], s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Red");
    CheckShadingLevel(planes[1], s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Green");
    CheckShadingLevel(planes[2], s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Blue");
  } else {
    const auto [even, odd] = dark.Deinterleave2();
    CheckShadingLevel(even, s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Even");
    CheckShadingLevel(odd, s.blackMin, s.blackMax, s.ignorePixelsFront, "Black Level Error - Odd");
  }
}

// Copies index 1 of gain and offset into index 0, and the extras' adjusted LEDs into the live LED
// arrays.
void CBitAdjustment::RestoreAdjustedValues() {
  tagSETTING& r = scanner_.Record();
  const SettingExtras& extras = scanner_.Extras();
  std::memcpy(r.gain[0], r.gain[1], sizeof r.gain[0]);
  std::memcpy(r.offset[0], r.offset[1], sizeof r.offset[0]);
  std::copy(std::begin(extras.adjustedFrontLed), std::end(extras.adjustedFrontLed), r.frontLed);
  std::copy(std::begin(extras.adjustedBackLed), std::end(extras.adjustedBackLed), r.backLed);
}

// The raw white goes to storedWhite, and the dark-corrected copy is cut into the planes that
// CheckWhite reads.
void CBitAdjustment::ReadWhite() {
  scanner_.CSetting::Apply(kSetScanKind, kWhiteScanKind);
  CSumBuf white;
  CAdjustReader(scanner_).ReadAdjustLine(white, true, 0);
  DumpProfileText(white, "Shading.txt");
  profiles_.storedWhite = white;
  const CSumBuf corrected = SubtractDark(white, profiles_.dark);

  auto& planes = profiles_.whitePlanes;
  if (profiles_.colour) {
    // Feeder colour planes lie one after another in the line and are cut in thirds; flatbed colour
    // samples alternate and are deinterleaved.
    planes = profiles_.feeder ? corrected.SplitThirds() : corrected.Deinterleave3();
  } else {
    if (!profiles_.feeder) std::tie(planes[0], planes[1]) = corrected.Deinterleave2();
    // In gray, plane 0 ends holding the whole corrected profile, which is the only plane
    // CheckWhite reads.
    planes[0] = corrected;
  }
}

// The order makes a blue failure the one reported when several planes are out of limits. The
// feeder halves of each plane are reported as Front or Back, without the colour.
void CBitAdjustment::CheckWhite(const ShadingLevelSettings& s) const {
  // Blue first, red last; gray has the one plane.
  const int order[] = {2, 1, 0};
  for (int plane : order) {
    if (!profiles_.colour && plane != 0) continue;
    const CSumBuf& white = profiles_.whitePlanes[static_cast<size_t>(plane)];
    if (profiles_.feeder) {
      const auto [front, back] = white.SplitHalves();
      CheckShadingLevel(front, s.whiteMin, s.whiteMax, s.ignorePixelsFront, "White Level Error - Front");
      CheckShadingLevel(back, s.whiteMin, s.whiteMax, s.ignorePixelsBack, "White Level Error - Back");
    } else {
      CheckShadingLevel(white, s.whiteMin, s.whiteMax, s.ignorePixelsFront, "White Level Error - Front");
    }
  }
}
