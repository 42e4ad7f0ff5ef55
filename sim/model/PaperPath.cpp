/*
 * Simulates the paper path's sensors and switches from the mechanism state and a TruthProfile of
 * the device's true errors. Commands set the motor, lamp and sheet fields directly; SensorWord,
 * AnalogBlock and AdcChannels then derive readings from those fields, the truth profile and seeded
 * hashed noise. Each reading increments readings_, which feeds Jitter, so every reading gets fresh
 * yet repeatable noise for the same seed. FeedSheet, EjectSheet and ClearJam move a sheet between
 * tray, path and jam. Fixed masks let chosen analog bytes and ADC channels keep their base values.
 */
#include "model/PaperPath.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/NoiseSource.h"

namespace sim {

namespace {
// Analog block byte positions.
constexpr size_t kUssLevel = 7;
constexpr size_t kUssNoise = 8;
constexpr size_t kUssDetectPaperLevel = 10;
constexpr size_t kUssFlags = 11;
constexpr size_t kRegistThresholdLeft = 33;
constexpr size_t kRegistLuminantMid = 37;
constexpr size_t kRegistLuminantLeft = 38;
constexpr size_t kRegistLuminantRight = 39;
constexpr size_t kRegistFlags = 40;
constexpr size_t kRegistValueMid = 41;
constexpr size_t kRegistValueLeft = 42;
constexpr size_t kRegistValueRight = 43;

constexpr double kDetectPaperShare = 1.65;    // paper detection level per unit of received level
constexpr double kPaperReflectance = 0.85;    // what a registration sensor sees on paper
constexpr double kDfdNominalLevel = 107.0;    // sensor value of one healthy sheet at the default target
constexpr double kDfdDefaultTarget = 96.0;

// Rounds to nearest and clamps to 0-255, so negative noise on a low level reads 0 instead of
// wrapping.
uint8_t Byte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }
}  // namespace

uint32_t PaperPath::BitByName(const std::string& name) {
  static const std::map<std::string, uint32_t> names = {
      {"start-key", kStartKey},         {"start", kStartKey},
      {"stop-key", kStopKey},           {"stop", kStopKey},
      {"function-key", kFunctionKey},   {"function", kFunctionKey},
      {"power-key", kPowerKey},         {"power", kPowerKey},
      {"exit-sensor", kExitSensor},     {"hopper-sensor", kHopperSensor},
      {"cover-open", kCoverOpen},       {"feed-sensor", kFeedSensor},
      {"tray-paper", kTrayPaper},       {"registration-sensor", kRegistrationSensor},
      {"back-cover-open", kBackCoverOpen}, {"skew-sensor", kSkewSensor},
  };
  auto it = names.find(name);
  // Unknown names give 0, a mask with no bits set.
  return it == names.end() ? 0 : it->second;
}

PaperPath::PaperPath() {
  analogBase[kUssLevel] = 128;
  analogBase[kUssNoise] = 6;
  analogBase[kUssDetectPaperLevel] = 200;
  analogBase[kRegistThresholdLeft] = 0x60;
  analogBase[kRegistLuminantMid] = 0xA0;
  analogBase[kRegistLuminantLeft] = 0xA2;
  analogBase[kRegistLuminantRight] = 0x9E;
  analogBase[kRegistValueMid] = 0xC8;
  analogBase[kRegistValueLeft] = 0xC4;
  analogBase[kRegistValueRight] = 0xCA;
  adcBase = {0x80, 0x7E, 0x00, 0x5A, 0x40, 0x42, 0x3F, 0x41, 0xC0, 0xBE, 0x10, 0x12, 0x90, 0x8E, 0x20, 0xFF};
  truth_ = std::make_shared<TruthProfile>();
}

void PaperPath::SetTruth(std::shared_ptr<const TruthProfile> truth, uint64_t seed) {
  truth_ = std::move(truth);
  // A seed stored in the truth profile overrides the one passed in.
  noiseSeed_ = truth_->seed.value_or(seed);
}

double PaperPath::Jitter(double sigma, uint64_t channel) const {
  if (sigma <= 0.0) return 0.0;
  // The noise depends on the seed, the reading count and a per-quantity channel, so different
  // quantities in the same reading get different values.
  return sigma * NoiseSource::HashGaussian(noiseSeed_ + 0x5EED, readings_, channel);
}

double PaperPath::UltrasonicLevel(uint8_t lightSetting) const {
  const DoubleFeedTruth& dfd = truth_->doubleFeed;
  double share = 1.0;
  // Without paper the full level is received. A sheet in the path or a jam multiplies it by the
  // sheet share, and a double feed by the double-sheet share instead.
  if (sheetInPath || jammed) share = doubleFeed ? dfd.doubleSheet : dfd.sheet;
  return dfd.coupling * (dfd.drive + lightSetting) * share;
}

void PaperPath::MeasureFedSheet(uint8_t lightSetting, uint16_t dfdTarget) {
  if (dfdFixed) return;
  // The firmware scales the level through the sheet by its stored target: a sheet as the
  // adjustment saw it reads the nominal value, two sheets read far less.
  const DoubleFeedTruth& dfd = truth_->doubleFeed;
  // The reference uses a default TruthProfile, so a device with an altered drive or sheet share
  // reads away from the nominal value.
  const double healthySheet = TruthProfile().doubleFeed.drive * TruthProfile().doubleFeed.sheet;
  const double target = dfdTarget == 0 ? kDfdDefaultTarget : dfdTarget;
  ++readings_;
  // Example: a target of 192, twice the default, makes the same level read half as much; a target
  // of 0 counts as 96.
  const double value = UltrasonicLevel(lightSetting) / healthySheet * kDfdNominalLevel * kDfdDefaultTarget / target +
                       Jitter(dfd.noise / 6.0, 20);
  dfdSensorValue = static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

bool PaperPath::MotorRunning() const { return mainMotorSpeed != 0 || pickMotorOn || jogSpeed != 0; }

void PaperPath::NoteMotorChange(Clock::time_point now) {
  // The start time is set only on the first start, so changing the speed of a running motor does
  // not restart the tray toggling.
  if (MotorRunning() && !motorsStartedAtValid) {
    motorsStartedAt = now;
    motorsStartedAtValid = true;
  } else if (!MotorRunning()) {
    motorsStartedAtValid = false;
  }
}

uint32_t PaperPath::SensorWord(Clock::time_point now) const {
  uint32_t word = keysPressed | extraBits | truth_->stuckKeys;
  if (coverOpen) word |= kCoverOpen;
  if (backCoverOpen) word |= kBackCoverOpen;
  // An untracked sheet in the path, or a jam, covers both the feed and registration sensors.
  if (jammed || (sheetInPath && !moving.tracked)) word |= kFeedSensor | kRegistrationSensor;
  if (sheetInPath && moving.tracked) {
    if (moving.feedSensor) word |= kFeedSensor;
    if (moving.registrationSensor) word |= kRegistrationSensor;
    if (moving.exitSensor) word |= kExitSensor;
  }
  if (now < ejectEnds) word |= kExitSensor;
  if (MotorRunning() && motorsStartedAtValid) {
    // With the rollers turning, the tray sensor flag passes the roller's home mark: it
    // toggles at a rate that follows the motor speed (half a turn per 120000/speed ms).
    const uint32_t speed = mainMotorSpeed != 0 ? mainMotorSpeed : (jogSpeed != 0 ? jogSpeed : 600);
    // Example: speed 600 gives 200 ms per half turn; speed 10000 would give 12 ms and is raised to
    // the 20 ms floor. With only the pick motor running, speed 600 is used.
    const auto halfTurn = std::chrono::milliseconds(std::max<uint32_t>(20, 120000 / speed));
    const auto turns = (now - motorsStartedAt) / halfTurn;
    // The tray bit is on during even half turns, so it toggles while the motors run regardless of
    // how many sheets are on the tray.
    if (turns % 2 == 0) word |= kTrayPaper;
  } else if (traySheets > 0) {
    word |= kTrayPaper;
  }
  return word;
}

std::array<uint8_t, PaperPath::kAnalogBlockSize> PaperPath::AnalogBlock(uint8_t lightSetting) const {
  auto block = analogBase;
  ++readings_;
  const bool paper = sheetInPath || jammed;
  auto measure = [&](size_t at, double value) {
    // Fixed bytes keep their base value and are not measured.
    if (!analogFixed.test(at)) block[at] = Byte(value);
  };
  // Ultrasonic double-feed sensor: the received level follows the emitter setting and
  // drops through paper, much more through two sheets.
  const double level = UltrasonicLevel(lightSetting);
  const DoubleFeedTruth& dfd = truth_->doubleFeed;
  measure(kUssLevel, level + Jitter(dfd.noise / 6.0, 1));
  measure(kUssNoise, dfd.noise + Jitter(1.0, 2));
  measure(kUssDetectPaperLevel, level * kDetectPaperShare + Jitter(dfd.noise / 3.0, 3));
  // Registration sensors (middle, left, right): reflected light of their own emitters,
  // high where the sheet covers them.
  const RegistrationSensorTruth& reg = truth_->registrationSensors;
  const SheetLayout layout = ScanScene::Layout(sheetKind);
  const bool atSensors = jammed || (sheetInPath && (!moving.tracked || moving.registrationSensor));
  const size_t luminant[3] = {kRegistLuminantMid, kRegistLuminantLeft, kRegistLuminantRight};
  const size_t value[3] = {kRegistValueMid, kRegistValueLeft, kRegistValueRight};
  const size_t position[3] = {1, 2, 0};  // middle = position 2, left = 3, right = 1
  const uint8_t flag[3] = {0x02, 0x04, 0x08};
  for (size_t i = 0; i < 3; ++i) {
    const bool covered = atSensors && (jammed || layout.coversSensor[position[i]]);
    const double seen = covered ? kPaperReflectance : reg.backing;
    // A disconnected sensor reads 0. Otherwise the emitter's luminant byte is scaled by the paper
    // reflectance when covered, or by the backing when not.
    const double reading = reg.connected[i] ? block[luminant[i]] * seen * reg.gain[i] + Jitter(reg.noise, 4 + i) : 0.0;
    measure(value[i], reading);
    // The flag compares the stored byte, which may be a fixed value, against the left threshold
    // byte; all three sensors use that same threshold.
    if (!analogFixed.test(kRegistFlags) && block[value[i]] > block[kRegistThresholdLeft]) block[kRegistFlags] |= flag[i];
  }
  if (paper) block[kUssFlags] |= 0x04;
  if (doubleFeed) block[kUssFlags] |= 0x80;
  // Bit 08h marks a received level within 118-138.
  if (block[kUssLevel] >= 118 && block[kUssLevel] <= 138) block[kUssFlags] |= 0x08;
  return block;
}

std::array<uint8_t, PaperPath::kAdcChannels> PaperPath::AdcChannels(uint8_t lightSetting) const {
  auto channels = adcBase;
  ++readings_;
  // Each bit of adcFixed holds the channel with that number at its base value.
  if (!(adcFixed & (1u << kAdcFeedChannel))) {
    // The receive light rises with the emitter setting; paper on the tray shades it.
    const FeedSensorTruth& feed = truth_->feedSensor;
    const double level = feed.gain * lightSetting + feed.base - (traySheets > 0 ? feed.paperAbsorb : 0.0) +
                         Jitter(feed.noise, 10);
    channels[kAdcFeedChannel] = feed.connected ? Byte(level) : 0;
  }
  if (!(adcFixed & (1u << kAdcDfdChannel))) {
    const DoubleFeedTruth& dfd = truth_->doubleFeed;
    channels[kAdcDfdChannel] = Byte(UltrasonicLevel(lightSetting) * dfd.averageShare + Jitter(dfd.noise / 6.0, 11));
  }
  return channels;
}

std::optional<SenseData> PaperPath::FeedBlocker() const {
  if (coverOpen || backCoverOpen) return sense::kCoverOpen;
  if (jammed) return sense::kPaperJam;
  // The cover is checked before a jam, and a jam before missing paper, so only the first condition
  // that applies is reported.
  if (traySheets <= 0 && !sheetInPath) return sense::kNoPaper;
  return std::nullopt;
}

std::optional<SenseData> PaperPath::FeedSheet() {
  if (sheetInPath) return std::nullopt;  // the held sheet is used
  // The tray count drops even when an armed jam fires, so the jammed sheet leaves the tray.
  --traySheets;
  if (armedJam != 0) {
    const int jam = armedJam;
    // An armed jam or double feed applies to one sheet only and is cleared on use; jam code 2
    // reports the in-path jam.
    armedJam = 0;
    jammed = true;
    return jam == 2 ? sense::kPaperJamInPath : sense::kPaperJam;
  }
  sheetInPath = true;
  doubleFeed = armedDoubleFeed;
  armedDoubleFeed = false;
  return std::nullopt;
}

void PaperPath::EjectSheet() {
  sheetInPath = false;
  doubleFeed = false;
  moving = {};
}

void PaperPath::ClearJam() {
  jammed = false;
  sheetInPath = false;
  doubleFeed = false;
  moving = {};
  // Clearing a jam also ends any eject in progress, unlike EjectSheet.
  ejectEnds = {};
}

// Resets motors, lamps, outputs and eject timing, but leaves the tray count, covers, held sheet
// and jam as they were.
void PaperPath::PowerOn() {
  mainMotorSpeed = 0;
  mainMotorFlags = 0;
  pickMotorOn = false;
  pickMotorFlags = 0;
  jogSpeed = 0;
  flatbedMotorOn = false;
  flatbedMotorFlags = 0;
  outputBits = 0;
  lamps = 0;
  lampMode = 0;
  fanOn = false;
  motorsStartedAtValid = false;
  ejectBusyReads = 0;
  ejectEnds = {};
  moving = {};
}

}  // namespace sim
