#include "model/PaperPath.h"

#include <algorithm>
#include <map>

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
}

bool PaperPath::MotorRunning() const { return mainMotorSpeed != 0 || pickMotorOn || jogSpeed != 0; }

void PaperPath::NoteMotorChange(Clock::time_point now) {
  if (MotorRunning() && !motorsStartedAtValid) {
    motorsStartedAt = now;
    motorsStartedAtValid = true;
  } else if (!MotorRunning()) {
    motorsStartedAtValid = false;
  }
}

uint32_t PaperPath::SensorWord(Clock::time_point now) const {
  uint32_t word = keysPressed | extraBits;
  if (coverOpen) word |= kCoverOpen;
  if (backCoverOpen) word |= kBackCoverOpen;
  if (sheetInPath || jammed) word |= kFeedSensor | kRegistrationSensor;
  if (MotorRunning() && motorsStartedAtValid) {
    // With the rollers turning, the tray sensor flag passes the roller's home mark: it
    // toggles at a rate that follows the motor speed (half a turn per 120000/speed ms).
    const uint32_t speed = mainMotorSpeed != 0 ? mainMotorSpeed : (jogSpeed != 0 ? jogSpeed : 600);
    const auto halfTurn = std::chrono::milliseconds(std::max<uint32_t>(20, 120000 / speed));
    const auto turns = (now - motorsStartedAt) / halfTurn;
    if (turns % 2 == 0) word |= kTrayPaper;
  } else if (traySheets > 0) {
    word |= kTrayPaper;
  }
  return word;
}

std::array<uint8_t, PaperPath::kAnalogBlockSize> PaperPath::AnalogBlock() const {
  auto block = analogBase;
  if (sheetInPath || jammed) {
    block[kUssFlags] |= 0x04;
    block[kRegistFlags] |= 0x04 | 0x02 | 0x08;
    block[kUssDetectPaperLevel] = static_cast<uint8_t>(block[kUssDetectPaperLevel] / 2);
  }
  if (doubleFeed) block[kUssFlags] |= 0x80;
  if (block[kUssLevel] >= 118 && block[kUssLevel] <= 138) block[kUssFlags] |= 0x08;
  return block;
}

std::array<uint8_t, PaperPath::kAdcChannels> PaperPath::AdcChannels(uint8_t lightSetting) const {
  auto channels = adcBase;
  if (!(adcFixed & (1u << kAdcFeedChannel))) {
    // The receive light rises with the emitter setting; paper on the tray shades it.
    const int level = lightSetting + (traySheets > 0 ? 40 : 100);
    channels[kAdcFeedChannel] = static_cast<uint8_t>(std::min(level, 255));
  }
  return channels;
}

std::optional<SenseData> PaperPath::FeedBlocker() const {
  if (coverOpen || backCoverOpen) return sense::kCoverOpen;
  if (jammed) return sense::kPaperJam;
  if (traySheets <= 0 && !sheetInPath) return sense::kNoPaper;
  return std::nullopt;
}

std::optional<SenseData> PaperPath::FeedSheet() {
  if (sheetInPath) return std::nullopt;  // the held sheet is used
  --traySheets;
  if (armedJam != 0) {
    const int jam = armedJam;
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
}

void PaperPath::ClearJam() {
  jammed = false;
  sheetInPath = false;
  doubleFeed = false;
}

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
}

}  // namespace sim
