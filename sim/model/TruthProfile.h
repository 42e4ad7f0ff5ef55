#pragma once
// The hidden physical parameters of one device: what its LEDs, sensors, analog front end,
// feed mechanics and paper-path sensors really are. The tool never sees these; it only
// measures their effects. Defaults describe a healthy scanner. Read from a JSON file
// (`--truth`): every field is optional, unknown fields are refused so that a misspelt knob
// is not silently ignored.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

struct SideTruth {
  std::array<double, 3> ledEfficiency{};  // red, green, blue: sensor units per drive unit on white
  double illuminationFalloff = 0.10;      // relative loss of light at the ends of the sensor
  double illuminationRipple = 0.02;       // ripple of the LED light guide along the sensor
  double sensitivitySpread = 0.012;       // pixel to pixel sensitivity (fixed pattern), sigma
  double segmentStep = 0.02;              // sensitivity difference between the sensor segments
  double darkLevel = 12.0;                // mean dark signal, sensor units
  double darkSpread = 1.2;                // pixel to pixel dark signal, sigma
  double saturation = 2000.0;             // full well of a pixel, sensor units
  bool connected = true;                  // false: the sensor cable is off, the input floats
};

struct FrontEndTruth {
  double pedestal = 48.0;                  // input level the offset register works against
  double offsetStep = 100.0 / 39.0;        // input units one offset step removes
  std::array<std::array<double, 3>, 2> gainError{{{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}}};  // [side][colour]
};

struct NoiseTruth {
  double temporal = 0.6;   // sensor read noise, sensor units (sigma)
  double shot = 0.002;     // photon noise: variance per unit of signal
  double converter = 0.5;  // converter noise, output units (sigma)
};

// Mechanical registration error of one registration sensor position, in 600-dpi dots: how
// much later than nominal the image starts (on) and ends (off), and how much later the back
// sensor sees the sheet than the front sensor.
struct RegistrationTruth {
  int on = 0;
  int off = 0;
  int frontToBack = 0;
};

struct DoubleFeedTruth {
  double coupling = 1.0;       // transmitter to receiver coupling of the ultrasonic sensor
  double drive = 121.0;        // received level at emitter setting 0, no paper
  double sheet = 0.55;         // share of the level that passes one sheet
  double doubleSheet = 0.12;   // share that passes two sheets
  double noise = 6.0;          // noise level the sensor reports
  double averageShare = 0.793; // converter channel 3 (average level) per unit of level
};

struct FeedSensorTruth {
  double gain = 1.0;         // receive light per step of the emitter setting
  double base = 100.0;       // receive light at setting 0, empty tray
  double paperAbsorb = 60.0; // what paper on the tray takes away
  double noise = 0.0;        // sigma of a reading
  bool connected = true;
};

struct RegistrationSensorTruth {
  std::array<double, 3> gain{1.47, 1.45, 1.49};  // middle, left, right
  double backing = 0.25;                          // what the sensors see without paper
  double noise = 1.0;
  std::array<bool, 3> connected{true, true, true};
};

class TruthProfile {
public:
  TruthProfile();  // a healthy scanner

  // Defaults overridden by the fields present; throws std::invalid_argument naming the field
  // when a value is of the wrong kind or out of range, or a field is unknown.
  static TruthProfile FromJson(const nlohmann::json& document);
  static TruthProfile Load(const std::string& path);  // throws std::invalid_argument / runtime_error
  nlohmann::json ToJson() const;

  std::array<SideTruth, 2> sides;  // front, back
  FrontEndTruth frontEnd;
  NoiseTruth noise;
  std::array<RegistrationTruth, 3> registration;  // positions 1 (right), 2 (centre), 3 (left)
  double feedScaleError = 0.006;  // the sheet moves this much faster than nominal
  int ejectBusyReads = 2;         // eject-busy reads that answer "running" after a fed page
  DoubleFeedTruth doubleFeed;
  FeedSensorTruth feedSensor;
  RegistrationSensorTruth registrationSensors;
  uint32_t stuckKeys = 0;         // sensor word bits of keys that are always held
  std::optional<uint64_t> seed;   // seed of the fixed patterns and noise; unset: the device's
};

}  // namespace sim
