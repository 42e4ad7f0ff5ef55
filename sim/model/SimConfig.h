#pragma once
// Construction parameters of one virtual scanner.
#include <cstdint>
#include <string>

namespace sim {

struct LinkConfig {
  uint32_t latencyMicros = 125;          // per command
  uint64_t bytesPerSecond = 40'000'000;  // data phase, about USB 2.0 high speed; 0 = unlimited
};

struct SimConfig {
  std::string model = "KX-M410";         // or "KX-M400"
  std::string firmwareVersion;           // 4 characters as INQUIRY reports it; default chosen by the model
  int sensorVersion = 0;                 // 0..3
  std::string serial;                    // empty: keep stored / default
  uint64_t seed = 1;
  std::string statePath;                 // empty: nothing persisted
  std::string truthPath;                 // hidden physical parameters (content defined with the image physics)
  uint32_t reenumerationDelayMs = 2000;  // device away after a restart
  LinkConfig link;
  bool realTime = true;                  // false: no sleeping for link timing (unit tests)
};

}  // namespace sim
