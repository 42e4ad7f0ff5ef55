#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CScanner;

// The scanner's 128-byte analog sensor block (vendor sub-command 29h): raw readings of the
// ultrasonic double-feed sensor and the three registration sensors. A block that arrived
// short is kept as it came but is not valid: nobody reads values from it.
class AnalogSensorBlock {
public:
  static constexpr size_t kLength = 128;

  // Byte positions.
  static constexpr size_t kUssLevel = 7;
  static constexpr size_t kUssNoise = 8;
  static constexpr size_t kUssDetectPaper = 10;
  static constexpr size_t kUssFlags = 11;
  static constexpr size_t kRegistThresholdLeft = 33;
  static constexpr size_t kRegistLuminantMid = 37;
  static constexpr size_t kRegistLuminantLeft = 38;
  static constexpr size_t kRegistLuminantRight = 39;
  static constexpr size_t kRegistFlags = 40;
  static constexpr size_t kRegistValueMid = 41;
  static constexpr size_t kRegistValueLeft = 42;
  static constexpr size_t kRegistValueRight = 43;

  // Flag bits.
  static constexpr uint8_t kUssFlagDetectPaper = 0x04;
  static constexpr uint8_t kUssFlagByLevel = 0x08;
  static constexpr uint8_t kUssFlagDetect = 0x80;
  static constexpr uint8_t kRegistFlagMid = 0x02;
  static constexpr uint8_t kRegistFlagLeft = 0x04;
  static constexpr uint8_t kRegistFlagRight = 0x08;

  AnalogSensorBlock() = default;
  explicit AnalogSensorBlock(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

  // One read from the scanner. A short transfer gives a short (invalid) block; any other
  // failure is thrown as CCmdError.
  static AnalogSensorBlock Read(CScanner& scanner);

  bool IsValid() const { return bytes_.size() >= kLength; }
  // Valid blocks only.
  uint8_t At(size_t index) const { return bytes_.at(index); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
  std::vector<uint8_t> bytes_;
};
