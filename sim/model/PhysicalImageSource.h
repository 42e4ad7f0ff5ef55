#pragma once
// The device's image source: lines made by the sensor and front-end physics from what lies
// under the sensors, laid out as the device's raw lines. Lines are made as READ asks for
// them, so a page costs memory for one transfer only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/AdjustSettings.h"
#include "model/ImageSource.h"
#include "model/NoiseSource.h"
#include "model/PagePlan.h"
#include "model/ScanScene.h"
#include "model/SensorPixels.h"
#include "model/TruthProfile.h"

namespace sim {

// The image pixel levels (12-bit) of one line as made, before the raw layout: for each
// side and colour plane, pixel 0 upward. Tests hold the raw data against it.
struct LineLevels {
  uint64_t line = 0;
  int sides = 1;
  int planes = 1;
  const std::vector<uint16_t>* levels[2][3] = {};  // [side][plane]
};

class PhysicalImageSource : public ImageSource {
public:
  PhysicalImageSource(std::shared_ptr<const TruthProfile> truth, uint64_t seed);

  void BeginPage(const ScanJob& job) override;
  std::vector<uint8_t> ReadImage(uint32_t maxBytes) override;
  std::vector<uint8_t> ReadSensorData16() override;
  void StartShading(const ScanJob& job) override;
  std::vector<uint8_t> ShadingStatus() override;
  SheetPosition Sheet() const override;

  using LineObserver = std::function<void(const LineLevels&)>;
  void SetLineObserver(LineObserver observer) { observer_ = std::move(observer); }
  // The plan of the running (or last) page.
  const std::optional<PagePlan>& Plan() const { return plan_; }

private:
  void MakeLine();
  // The 12-bit levels of `count` image pixels of one side into levels_[side][plane].
  void ComputeLevels(int side, const ReflectanceRow& reflectance, size_t count, int dpi, int planes, bool lit);
  uint16_t DummyLevel(int side, int plane);
  static uint16_t ToLevel(double level);  // rounded, within 0 … 4095

  std::shared_ptr<const TruthProfile> truth_;
  SensorPixels pixels_;
  NoiseSource noise_;
  LineObserver observer_;

  std::optional<PagePlan> plan_;
  AdjustSettings settings_;
  bool sheetHeld_ = false;
  bool plate_ = false;
  bool paperFed_ = false;
  uint64_t nextLine_ = 0;
  uint64_t delivered_ = 0;        // bytes of the page read so far
  std::vector<uint8_t> pending_;  // made but not yet read
  size_t pendingAt_ = 0;
  size_t pixelsPerSide_ = 0;      // image pixels each side's levels hold
  std::array<std::array<std::vector<uint16_t>, 3>, 2> levels_;
  std::array<ReflectanceRow, 2> reflectance_;
  std::array<ReflectanceRow, 2> staticReflectance_;  // what stands still under the sensors
  std::array<std::vector<double>, 2> boundaries_;     // rows where a fed sheet's look changes
  std::array<long, 2> band_{-1, -1};                  // band of the row last rendered, −1: none
  std::vector<uint16_t> planeSamples_;
  int summarySides_ = 0;  // the newest line's sides and plane, for the sensor summary
  int summaryPlane_ = 0;
  std::vector<uint8_t> shadingStatus_;
};

}  // namespace sim
