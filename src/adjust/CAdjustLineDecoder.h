#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "scan/CSetting.h"

// Unpacks the raw lines of an adjustment or capture read into 16-bit samples, one colour
// plane after the other, each plane holding the front side and then the back side in
// pixel order. 12-bit both-sides lines of the feeder sensor arrive in its readout order and
// are put into pixel order; other 12-bit lines are only unpacked. 16-bit samples are
// big-endian, 8-bit samples are taken as they are.
class CAdjustLineDecoder {
public:
  // The sensor format of the feeder sensor (a line holds the front half then the back).
  static constexpr int kFeederFormat = 16;

  CAdjustLineDecoder(const CSetting& setting, int sensorFormat);

  // Bytes of one raw line.
  size_t LineBytes() const { return lineBytes_; }
  // Samples of one decoded line: planes x sides x width.
  size_t SamplesPerLine() const { return planes_ * samplesPerPlane_; }
  size_t Planes() const { return planes_; }
  size_t Sides() const { return sides_; }
  int BitsPerSample() const { return bits_; }

  // Decodes one line of LineBytes() bytes into out (sized to SamplesPerLine()).
  void Decode(const uint8_t* line, std::span<uint16_t> out) const;
  // The same for an 8-bit line, kept as bytes (for AddLine8).
  void Decode8(const uint8_t* line, std::span<uint8_t> out) const;

private:
  size_t lineBytes_ = 0;
  size_t planeBytes_ = 0;
  size_t planes_ = 1;
  size_t sides_ = 1;
  size_t samplesPerPlane_ = 0;
  int bits_ = 0;
  bool feederOrder_ = false;
  mutable std::vector<uint16_t> scratch_;
};
