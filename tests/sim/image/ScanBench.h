#pragma once
// A virtual scanner on the bench for image tests: scan set-up and page reads through the
// command set, an adjust data record builder, and the device's own line levels recorded
// as the physics make them, to hold raw data against.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../SimTestClient.h"
#include "LayoutDecoders.h"
#include "model/PhysicalImageSource.h"
#include "model/VirtualScanner.h"

namespace simtest {

struct WindowSetup {
  uint8_t id = 0;
  uint16_t dpi = 300;
  uint32_t leftUnits = 0;
  int32_t topUnits = 0;
  uint32_t widthUnits = 11232;
  uint32_t lengthUnits = 1200;
  uint8_t composition = 2;  // 2 gray, 5 colour
  uint8_t bits = 8;
};

// The 40-byte adjust data record.
struct AdjustRecord {
  std::array<std::array<uint8_t, 3>, 2> gain{};
  std::array<std::array<uint8_t, 3>, 2> offset{};
  std::array<std::array<uint16_t, 3>, 2> led{};
  std::vector<uint8_t> Bytes() const;
  void SetSide(int side, uint8_t g, uint8_t o, uint16_t r, uint16_t gr, uint16_t b);
};

// Per side and plane, the mean level of every image pixel over the lines of a read.
using Profile = std::array<std::array<std::vector<double>, 3>, 2>;

class ScanBench {
public:
  explicit ScanBench(sim::SimConfig config = TestConfig(), bool recordLevels = false);

  bool Control(const nlohmann::json& request);
  void SetWindow(const WindowSetup& window);                       // windows 0 and 1 alike
  Result Scan(const std::vector<uint8_t>& ids);
  std::vector<uint8_t> ReadPage();                                // READs of 1 MiB until the page ends
  void WriteAdjust(const AdjustRecord& record);

  // An adjustment read (identifier 253 to 255) over the full width, 12 bits: every line
  // decoded with the adjustment read layout and averaged per pixel.
  Profile AdjustmentProfile(uint8_t id, int dpi, int sides, bool colour, uint32_t lines = 8);
  uint32_t FullWidthUnits() const;
  int SensorVersion() const { return sensorVersion_; }

  sim::VirtualScanner scanner;
  Client client;
  std::shared_ptr<sim::PhysicalImageSource> physics;
  // The levels the physics made for the last page, by line: [line][side][plane][pixel].
  std::vector<std::array<std::array<std::vector<uint16_t>, 3>, 2>> levels;

private:
  int sensorVersion_;
};

}  // namespace simtest
