#pragma once
// The mechanical side of the device: tray, cover, keys, sheet position, the paper-path
// sensors and their analog readings, motors, lamps and output bits. Nothing here is
// persisted; a restart brings the mechanics to rest.
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/ImageSource.h"
#include "model/ScanScene.h"
#include "model/SenseData.h"
#include "model/TruthProfile.h"

namespace sim {

class PaperPath {
public:
  using Clock = std::chrono::steady_clock;

  // Bits of the 32-bit sensor status word.
  static constexpr uint32_t kStartKey = 1u << 31;
  static constexpr uint32_t kStopKey = 1u << 30;
  static constexpr uint32_t kFunctionKey = 1u << 29;
  static constexpr uint32_t kExitSensor = 1u << 28;
  static constexpr uint32_t kHopperSensor = 1u << 27;
  static constexpr uint32_t kCoverOpen = 1u << 26;
  static constexpr uint32_t kFeedSensor = 1u << 25;
  static constexpr uint32_t kTrayPaper = 1u << 24;
  static constexpr uint32_t kRegistrationSensor = 1u << 8;
  static constexpr uint32_t kBackCoverOpen = 1u << 2;
  static constexpr uint32_t kSkewSensor = 1u << 1;
  static constexpr uint32_t kPowerKey = 1u << 0;
  // Name of a sensor bit or key for the control interface; 0 when unknown.
  static uint32_t BitByName(const std::string& name);

  static constexpr size_t kAnalogBlockSize = 128;
  static constexpr size_t kAdcChannels = 16;
  static constexpr size_t kAdcFeedChannel = 2;  // tray paper receive light
  static constexpr size_t kAdcDfdChannel = 3;   // double-feed sensor average level

  PaperPath();

  // The physical constants of the sensors and the seed of their noise.
  void SetTruth(std::shared_ptr<const TruthProfile> truth, uint64_t seed);
  const TruthProfile& Truth() const { return *truth_; }

  // --- what the operator (control interface) does
  int traySheets = 0;
  bool coverOpen = false;
  bool backCoverOpen = false;
  uint32_t keysPressed = 0;   // key bits held down
  uint32_t extraBits = 0;     // further sensor bits forced on from outside
  int armedJam = 0;           // 1..3: the next fed sheet jams (P01..P03)
  bool armedDoubleFeed = false;
  int ejectBusyReads = 0;     // eject-busy reads that still answer "running"
  SheetType sheetKind;        // what the sheets on the tray are
  bool platePresent = false;  // the white plate is in the path

  // --- the sheet
  bool sheetInPath = false;
  bool jammed = false;
  bool doubleFeed = false;
  // While a fed page is read: which sensors the moving sheet covers (else the sheet in the
  // path covers the feed and registration sensors).
  SheetPosition moving;
  Clock::time_point ejectEnds{};  // until then the ejected sheet covers the exit sensor
  static constexpr std::chrono::milliseconds kEjectTime{200};

  // --- actuators
  uint16_t mainMotorSpeed = 0;
  uint8_t mainMotorFlags = 0;
  bool pickMotorOn = false;
  uint8_t pickMotorFlags = 0;
  uint16_t jogSpeed = 0;
  bool flatbedMotorOn = false;
  uint8_t flatbedMotorFlags = 0;
  uint8_t outputBits = 0;  // clutch 01h, shutter 02h, flapper 04h
  uint8_t lamps = 0;       // back 40h/20h/10h, front 04h/02h/01h
  uint8_t lampMode = 0;
  bool fanOn = false;
  bool motorsStartedAtValid = false;
  Clock::time_point motorsStartedAt{};

  // --- analog readings (bytes of the 128-byte block and the 16 converter channels)
  std::array<uint8_t, kAnalogBlockSize> analogBase{};
  std::bitset<kAnalogBlockSize> analogFixed;  // bytes fixed from outside instead of measured
  std::array<uint8_t, kAdcChannels> adcBase{};
  uint16_t adcFixed = 0;  // channels fixed from outside instead of following the paper
  uint16_t dfdSensorValue = 107;  // the double-feed sensor's 16-bit level of the last sheet
  bool dfdFixed = false;          // dfdSensorValue set from outside

  uint32_t SensorWord(Clock::time_point now) const;
  // Readings at the double-feed emitter setting; each reading has its own noise.
  std::array<uint8_t, kAnalogBlockSize> AnalogBlock(uint8_t lightSetting) const;
  std::array<uint8_t, kAdcChannels> AdcChannels(uint8_t lightSetting) const;
  // The double-feed sensor's level through the sheet just fed, against the stored target.
  void MeasureFedSheet(uint8_t lightSetting, uint16_t dfdTarget);

  // Why a sheet cannot be fed now, if it cannot.
  std::optional<SenseData> FeedBlocker() const;
  // Picks a sheet into the path; answers the jam sense when an armed jam fires.
  std::optional<SenseData> FeedSheet();
  void EjectSheet();
  void ClearJam();
  bool MotorRunning() const;
  void NoteMotorChange(Clock::time_point now);
  void PowerOn();

private:
  double UltrasonicLevel(uint8_t lightSetting) const;  // received level with what is in the path
  double Jitter(double sigma, uint64_t channel) const;

  std::shared_ptr<const TruthProfile> truth_;
  uint64_t noiseSeed_ = 1;
  mutable uint64_t readings_ = 0;
};

}  // namespace sim
