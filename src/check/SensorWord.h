#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

class CScanner;

// The 32-bit paper-path sensor and key word (vendor sub-command 52h): bytes 0-1 and 2-3 as
// two big-endian halves. Eleven of its bits are the sensors and keys an operator can work.
inline constexpr uint32_t kSensorCheckMask = 0xFF000007u;

struct SensorBitInfo {
  int bit;
  const char* name;   // stable name for scripts and JSON
  const char* label;  // English caption under the sensor's picture
};

// The eleven checked bits, from bit 31 down to bit 0.
std::span<const SensorBitInfo> CheckedSensorBits();
// Every bit the word is known to carry (the checked ones and the registration sensor).
std::span<const SensorBitInfo> KnownSensorBits();

// Missing bytes of a short answer count as 0.
uint32_t DecodeSensorWord(std::span<const uint8_t> data);

// One read of the word. A short answer keeps the bytes that arrived; a failed command (or a
// link that could not carry it) reads as 0, every sensor released, so a flaky link never
// shows a sensor as actuated.
uint32_t ReadSensorWord(CScanner& scanner);
