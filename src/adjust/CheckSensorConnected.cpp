/*
 * Checks that each image sensor gives light. With every gain, offset and LED set dark, one side's
 * three LEDs are lit from the loaded settings, a colour line is read, and the lowest level on that
 * side is compared with the feeder minimum. The back side is checked before the front, and the
 * first side below its minimum shows its level and throws. The guard puts the setting record and
 * extras back on every exit.
 */
#include "adjust/CheckSensorConnected.h"

#include <algorithm>

#include <fmt/format.h>

#include "adjust/CAdjustReader.h"
#include "adjust/CSumBuf.h"
#include "adjust/ShadingLevelSettings.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

constexpr int kFeederFormat = 16;
constexpr int32_t kConnectScanKind = 253;
constexpr int kConnectResolution = 300;
constexpr int kColourMode = 3;

// Puts the whole setting record (with the sensor format kept beside it) back.
class SettingGuard {
public:
  // The copies are taken at construction and written back in the destructor, so the settings are
  // restored after a throw as well.
  explicit SettingGuard(CScanner& scanner)
      : scanner_(scanner), record_(scanner.Record()), extras_(scanner.Extras()) {}
  ~SettingGuard() {
    scanner_.Record() = record_;
    scanner_.Extras() = extras_;
  }
  // Copying is deleted so that only one object writes the saved settings back.
  SettingGuard(const SettingGuard&) = delete;
  SettingGuard& operator=(const SettingGuard&) = delete;

private:
  CScanner& scanner_;
  tagSETTING record_;
  SettingExtras extras_;
};

struct SidePass {
  bool back;
  int ledSettings[3];
  const char* levelFormat;
  const char* failureText;
};

// The back side first, then the front.
constexpr SidePass kPasses[] = {
    {true,
     {kSetBackLed1, kSetBackLed2, kSetBackLed3},
     "BACK MIN : {}",
     "Back Image sensor connect check error.\n Please check connector and sensor glass."},
    {false,
     {kSetFrontLed1, kSetFrontLed2, kSetFrontLed3},
     "FRON MIN : {} ",
     "Front Image sensor connect check error.\n Please check connector and sensor glass."},
};

// Runs before each pass, so the LEDs lit for the back pass are off again before the front is
// measured.
void DarkenEverything(CScanner& s) {
  s.CSetting::Apply(kSetAllOffsets, 0);
  s.CSetting::Apply(kSetAllGains, 100);
  s.CSetting::Apply(kSetOffsetFront, 0);
  s.CSetting::Apply(kSetGainFront, 100);
  s.CSetting::Apply(kSetOffsetBack, 0);
  s.CSetting::Apply(kSetGainBack, 100);
  s.CSetting::Apply(kSetOffsetGreen, 0);
  s.CSetting::Apply(kSetGainGreen, 100);
  const int leds[] = {kSetFrontLed1, kSetFrontLed2, kSetFrontLed3, kSetFrontOppositeLed1,
                      kSetFrontOppositeLed2, kSetFrontOppositeLed3, kSetBackLed1, kSetBackLed2,
                      kSetBackLed3, kSetBackOppositeLed1, kSetBackOppositeLed2, kSetBackOppositeLed3};
  for (int led : leds) s.CSetting::Apply(led, 0);
  s.CSetting::Apply(kSetSingleColour, 0);
  s.CSetting::Apply(kSetExcludedColour, 0);
}

uint16_t SideLevel(const CSumBuf& profile, bool back) {
  uint32_t level = CSumBuf::kEmptyMin;
  // The line holds three planes one after another. Within each plane the first half is the front
  // and the second the back, and the result is the lowest value of the chosen half over all three
  // planes.
  for (const CSumBuf& plane : profile.SplitThirds()) {
    const auto [front, backHalf] = plane.SplitHalves();
    level = std::min(level, (back ? backHalf : front).Min().value);
  }
  return static_cast<uint16_t>(level);
}

}  // namespace

ConnectCheckLevels CheckSensorConnectedLevels(CScanner& scanner) {
  SettingGuard guard(scanner);
  // These settings hold for both passes; the guard restores the previous ones when the function
  // leaves.
  scanner.Extras().sensorFormat = kFeederFormat;
  scanner.CSetting::Apply(kSetScanKind, kConnectScanKind);
  scanner.CSetting::Apply(kSetDuplex, 1);
  scanner.CSetting::Apply(kSetSamplesPerPixel, kColourMode);
  scanner.CSetting::Apply(kSetBitsPerSample, 12);
  scanner.CSetting::Apply(kSetXResolution, kConnectResolution);
  scanner.CSetting::Apply(kSetYResolution, kConnectResolution);
  scanner.CSetting::Apply(kSetWidth, CAdjustReader::FullLineWidth(scanner));
  scanner.CSetting::Apply(kSetLength, CAdjustReader::kProfileLines);

  ConnectCheckLevels levels;
  for (const SidePass& pass : kPasses) {
    DarkenEverything(scanner);
    // The settings are loaded again for every pass.
    const ConnectCheckSettings settings = ConnectCheckSettings::Load();
    for (int led : pass.ledSettings) scanner.CSetting::Apply(led, settings.ledValue);

    CSumBuf profile;
    CAdjustReader(scanner).ReadAdjustLine(profile, true, 0);
    const uint16_t level = SideLevel(profile, pass.back);
    (pass.back ? levels.back : levels.front) = level;
    WriteLog("Connect Check %s level %d (min %d)\n", pass.back ? "Back" : "Front", level,
             settings.levelMinFeeder);
    // A failing side stops the check, so the front is not measured when the back fails.
    if (level < settings.levelMinFeeder) {
      TheOperator().MessageBox(fmt::format(fmt::runtime(pass.levelFormat), level),
                               Translate("Sensor Light Error"), kMbOk);
      throw CCmdError(Translate(pass.failureText));
    }
  }
  return levels;
}

// The levels are dropped; only the exception reports a failure.
void CheckSensorConnected(CScanner& scanner) { CheckSensorConnectedLevels(scanner); }
