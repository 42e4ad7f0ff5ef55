#pragma once
// The order in which the samples of one colour plane of one raw line leave the device: for
// each sample, the side (0 front, 1 back) and the image pixel it carries, or −1 for a dummy
// or gap pixel of the sensor, which carries only the dark signal.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct RawOrder {
  std::vector<uint8_t> side;
  std::vector<int32_t> pixel;

  void Add(uint8_t sampleSide, int32_t imagePixel) {
    side.push_back(sampleSide);
    pixel.push_back(imagePixel);
  }
  size_t Size() const { return pixel.size(); }
};

}  // namespace sim
