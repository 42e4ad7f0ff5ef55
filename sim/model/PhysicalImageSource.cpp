/*
 * Models image capture from sensor physics. BeginPage sets up a page plan and the reflectance of
 * what stands still under the sensors. ReadImage then makes raw lines on demand through MakeLine,
 * which renders reflectance, turns it into 12-bit levels with ComputeLevels, fills the dummy
 * samples and encodes each plane into pending_. The newest line's levels feed ReadSensorData16 and
 * the optional line observer. StartShading runs its own 300 dpi gray pass and restores the
 * settings and levels it touched. Sheet derives the covered paper-path sensors from the bytes
 * delivered.
 */
#include "model/PhysicalImageSource.h"

#include <algorithm>
#include <cmath>

#include "model/AnalogFrontEnd.h"
#include "model/PlaneResponse.h"
#include "model/SampleEncoder.h"

namespace sim {

namespace {

// Where the paper-path sensors sit along the path, from the scan line (dots): the feed and
// registration sensors before it, the exit sensor after it.
constexpr double kFeedSensorAhead = 45.0 * ScanScene::kDotsPerMm;
constexpr double kRegistrationSensorAhead = 20.0 * ScanScene::kDotsPerMm;
constexpr double kExitSensorBehind = 60.0 * ScanScene::kDotsPerMm;

constexpr int kShadingDpi = 300;
// A shading run whose lowest white level on either side falls below this reports status 1.
constexpr uint16_t kShadingLowWhite = 1000;

// Answers one more than the highest image pixel index, so the −1 dummy entries do not count. For
// example, {−1, 0, 5, −1} gives 6, and an order holding only dummies gives 0.
size_t PixelsReferenced(const RawOrder& order) {
  int32_t highest = -1;
  for (int32_t pixel : order.pixel) highest = std::max(highest, pixel);
  return static_cast<size_t>(highest + 1);
}

// Writes the high byte first.
void PutBe16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

}  // namespace

// A seed in the truth profile overrides the one passed in. The noise source is seeded 17 above the
// pixel model so the two streams differ.
PhysicalImageSource::PhysicalImageSource(std::shared_ptr<const TruthProfile> truth, uint64_t seed)
    : truth_(std::move(truth)), pixels_(*truth_, truth_->seed.value_or(seed)), noise_(truth_->seed.value_or(seed) + 17) {
  // Byte 1 = 3 is never written by StartShading, which sets only 0, 1 or 2, so it marks that no
  // run has happened.
  shadingStatus_ = {0, 3, 0, 0, 0, 0, 0, 0};  // no shading run yet
}

void PhysicalImageSource::BeginPage(const ScanJob& job) {
  plan_ = PagePlan::Make(job, *truth_);
  settings_ = AdjustSettings::FromRecord(job.adjustData);
  sheetHeld_ = job.sheetHeld;
  plate_ = job.platePresent;
  paperFed_ = job.paperFed;
  nextLine_ = 0;
  delivered_ = 0;
  pending_.clear();
  pendingAt_ = 0;
  // If PagePlan::Make gives no plan, ReadImage answers empty and Sheet reports an untracked sheet.
  if (!plan_) return;
  pixelsPerSide_ = PixelsReferenced(plan_->order);
  // Resetting the bands forces MakeLine to render the first line of each side.
  band_ = {-1, -1};
  for (int side = 0; side < 2; ++side) boundaries_[side] = ScanScene::Boundaries(plan_->sheet, side);
  // Adjustment scans render the still scene once per page. The plate takes precedence over a held
  // sheet, and with neither the white reference is used.
  if (plan_->adjustment) {
    for (int side = 0; side < plan_->sides; ++side) {
      if (plate_) {
        ScanScene::RenderHeld(ScanScene::PlateLayout(), side, plan_->xResolution, staticReflectance_[side]);
      } else if (sheetHeld_) {
        ScanScene::RenderHeld(ScanScene::Layout(job.sheet), side, plan_->xResolution, staticReflectance_[side]);
      } else {
        ScanScene::RenderWhiteReference(plan_->xResolution, staticReflectance_[side]);
      }
    }
  }
}

// Rounds half up. Anything within half a step of full scale becomes full scale, and anything at or
// below zero becomes 0.
uint16_t PhysicalImageSource::ToLevel(double level) {
  if (level <= 0.0) return 0;
  if (level >= AnalogFrontEnd::kFullScale - 0.5) return AnalogFrontEnd::kFullScale;
  return static_cast<uint16_t>(level + 0.5);
}

// Inlines PlaneResponse::Signal and Level for speed. Light is the sum over the three colours of
// drive × illumination × reflectance, times sensitivity. It is clipped at saturation, gets the
// dark signal added, and is amplified with the plane's input offset plus Gaussian noise.
void PhysicalImageSource::ComputeLevels(int side, const ReflectanceRow& reflectance, size_t count, int dpi, int planes,
                                        bool lit) {
  const SensorPixels::Row& row = pixels_.AtResolution(side, dpi);
  const NoiseTruth& noise = truth_->noise;
  const double readNoise = noise.temporal * noise.temporal;
  const double converterNoise = noise.converter * noise.converter;
  // A page is millions of samples: the loop below works on plain arrays.
  const size_t lightPixels = std::min({row.Size(), reflectance.colour[0].size(), count});
  const float* illumination[3] = {row.illumination[0].data(), row.illumination[1].data(), row.illumination[2].data()};
  const float* seen[3] = {reflectance.colour[0].data(), reflectance.colour[1].data(), reflectance.colour[2].data()};
  const float* sensitivity = row.sensitivity.data();
  const float* saturation = row.saturation.data();
  const float* dark = row.dark.data();
  for (int plane = 0; plane < planes; ++plane) {
    const PlaneResponse response = PlaneResponse::Make(*truth_, side, settings_.sides[side], planes, plane, lit);
    const double gainSquared = response.amplification * response.amplification;
    const double shotNoise = gainSquared * noise.shot;
    const double fixedNoise = gainSquared * readNoise + converterNoise;
    const double d0 = response.drive[0], d1 = response.drive[1], d2 = response.drive[2];
    std::vector<uint16_t>& out = levels_[side][plane];
    out.resize(count);
    uint16_t* level = out.data();
    size_t j = 0;
    if (response.connected) {
      for (; j < lightPixels; ++j) {
        const double light =
            (d0 * illumination[0][j] * seen[0][j] + d1 * illumination[1][j] * seen[1][j] + d2 * illumination[2][j] * seen[2][j]) *
            sensitivity[j];
        const double signal = (light < saturation[j] ? light : saturation[j]) + dark[j];
        // The variance is a fixed part, gain² × temporal² + converter², plus a photon part, gain²
        // × shot × light, taken on the unclipped light.
        const double sigma = std::sqrt(fixedNoise + shotNoise * light);
        level[j] = ToLevel(response.amplification * (signal + response.input) + sigma * noise_.Gaussian());
      }
    }
    // Outside the image pixels (or with the sensor cut off) there is no light.
    const double signal = response.connected ? response.darkBeyond : 0.0;
    const double sigma = std::sqrt(fixedNoise);
    // These pixels carry only the fixed noise term.
    for (; j < count; ++j) level[j] = ToLevel(response.Level(signal) + sigma * noise_.Gaussian());
  }
}

// One dark level is drawn per side and plane per line, with converter noise only. Every dummy
// sample of that side and plane in the line shares it.
uint16_t PhysicalImageSource::DummyLevel(int side, int plane) {
  // Dummy and gap pixels are shielded: dark signal only.
  const PlaneResponse response =
      PlaneResponse::Make(*truth_, side, settings_.sides[side], plan_->planes, plane, plan_->lit);
  const double signal = response.connected ? response.darkBeyond : 0.0;
  const double level = response.Level(signal) + truth_->noise.converter * noise_.Gaussian();
  return ToLevel(level);
}

void PhysicalImageSource::MakeLine() {
  const PagePlan& plan = *plan_;
  for (int side = 0; side < plan.sides; ++side) {
    const ReflectanceRow* reflectance = &staticReflectance_[side];
    if (!plan.adjustment) {
      // Row under the scan line in sheet dots. The back side lags by backDelay.
      const double row = plan.firstRow + nextLine_ * plan.rowsPerLine - (side == 1 ? plan.backDelay : 0.0);
      // Lines between the same two boundaries look alike: render only when that changes.
      const auto& rows = boundaries_[side];
      // from counts boundaries ≤ row and to counts boundaries < row + rowsPerLine. They are equal
      // only when no boundary falls inside the line. With boundaries {100, 200} and rowsPerLine 1,
      // row 150 gives band 1, while row 199.5 gives from 1, to 2, so band −1 and it is rendered
      // every time.
      const long from = std::upper_bound(rows.begin(), rows.end(), row) - rows.begin();
      const long to = std::lower_bound(rows.begin(), rows.end(), row + plan.rowsPerLine) - rows.begin();
      const long band = from == to ? from : -1;
      // Otherwise reflectance_[side] left from the previous line is reused unchanged.
      if (band < 0 || band != band_[side]) {
        ScanScene::RenderFed(plan.sheet, side, row, row + plan.rowsPerLine, plan.xResolution, reflectance_[side]);
      }
      band_[side] = band;
      reflectance = &reflectance_[side];
    }
    ComputeLevels(side, *reflectance, pixelsPerSide_, plan.xResolution, plan.planes, plan.lit);
  }
  if (observer_) {
    // The observer gets pointers into levels_, whose contents are overwritten by the next line.
    LineLevels line;
    line.line = nextLine_;
    line.sides = plan.sides;
    line.planes = plan.planes;
    for (int s = 0; s < plan.sides; ++s) {
      for (int p = 0; p < plan.planes; ++p) line.levels[s][p] = &levels_[s][p];
    }
    observer_(line);
  }
  const size_t start = pending_.size();
  // Each line appends lineBytes to pending_, and plane p is encoded at p × planeBytes from the
  // line's start.
  pending_.resize(start + plan.lineBytes);
  planeSamples_.resize(plan.order.Size());
  for (int plane = 0; plane < plan.planes; ++plane) {
    // A one-sided plan uses 0 for the back dummy.
    const uint16_t dummy[2] = {DummyLevel(0, plane), plan.sides == 2 ? DummyLevel(1, plane) : uint16_t{0}};
    const uint16_t* sideLevels[2] = {levels_[0][plane].data(), levels_[1][plane].data()};
    const int32_t* pixel = plan.order.pixel.data();
    const uint8_t* side = plan.order.side.data();
    uint16_t* sample = planeSamples_.data();
    for (size_t i = 0, n = plan.order.Size(); i < n; ++i) {
      // Each sample takes its side's level for its image pixel, or that side's dummy level when
      // the pixel is −1.
      sample[i] = pixel[i] >= 0 ? sideLevels[side[i]][pixel[i]] : dummy[side[i]];
    }
    SampleEncoder::Encode(planeSamples_.data(), planeSamples_.size(), plan.bits,
                          pending_.data() + start + plane * plan.planeBytes);
  }
  summarySides_ = plan.sides;
  // In colour the summary uses the green plane (1), otherwise plane 0.
  summaryPlane_ = plan.planes == 3 ? 1 : 0;
  ++nextLine_;
}

std::vector<uint8_t> PhysicalImageSource::ReadImage(uint32_t maxBytes) {
  if (!plan_) return {};
  while (pending_.size() - pendingAt_ < maxBytes && nextLine_ < plan_->lines) MakeLine();
  const size_t take = std::min<size_t>(maxBytes, pending_.size() - pendingAt_);
  std::vector<uint8_t> data(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_),
                            pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_ + take));
  pendingAt_ += take;
  delivered_ += take;
  // Once everything made has been read, the buffer restarts so it does not grow over the page.
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
  }
  return data;
}

std::vector<uint8_t> PhysicalImageSource::ReadSensorData16() {
  // The newest line: per side its highest, lowest and mean level (the green plane in colour).
  std::vector<uint8_t> data(16, 0);
  for (int side = 0; side < summarySides_; ++side) {
    const auto& values = levels_[side][summaryPlane_];
    if (values.empty()) continue;
    uint64_t sum = 0;
    uint16_t lowest = 0xFFFF, highest = 0;
    for (uint16_t v : values) {
      sum += v;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    PutBe16(&data[side * 8], highest);
    PutBe16(&data[side * 8 + 2], lowest);
    PutBe16(&data[side * 8 + 4], static_cast<uint16_t>(sum / values.size()));
  }
  return data;
}

void PhysicalImageSource::StartShading(const ScanJob& job) {
  // The device's own shading run: both sides, gray, at 300 dpi, over what is under the
  // sensors, with the adjustment of the moment.
  const AdjustSettings saved = settings_;
  settings_ = AdjustSettings::FromRecord(job.adjustData);
  shadingStatus_.assign(8, 0);
  bool low = false, saturated = false;
  for (int side = 0; side < 2; ++side) {
    ReflectanceRow reflectance;
    if (job.platePresent) {
      ScanScene::RenderHeld(ScanScene::PlateLayout(), side, kShadingDpi, reflectance);
    } else if (job.sheetHeld) {
      ScanScene::RenderHeld(ScanScene::Layout(job.sheet), side, kShadingDpi, reflectance);
    } else {
      ScanScene::RenderWhiteReference(kShadingDpi, reflectance);
    }
    const size_t count = SensorPixels::PixelsAt(kShadingDpi);
    // Plane 0 levels of the newest line are saved and put back afterwards, so the sensor summary
    // still describes that line.
    auto keep = levels_[side][0];
    ComputeLevels(side, reflectance, count, kShadingDpi, 1, true);
    const auto& white = levels_[side][0];
    const uint16_t lowest = *std::min_element(white.begin(), white.end());
    const uint16_t highest = *std::max_element(white.begin(), white.end());
    low = low || lowest < kShadingLowWhite;
    saturated = saturated || highest >= AnalogFrontEnd::kFullScale;
    PutBe16(&shadingStatus_[2 + 2 * side], lowest);
    levels_[side][0] = std::move(keep);
  }
  // Byte 1 is 1 when either side's lowest level is low, else 2 when any pixel reached full scale,
  // else 0. Bytes 2–5 hold each side's lowest level.
  shadingStatus_[1] = low ? 1 : (saturated ? 2 : 0);
  settings_ = saved;
}

std::vector<uint8_t> PhysicalImageSource::ShadingStatus() { return shadingStatus_; }

SheetPosition PhysicalImageSource::Sheet() const {
  SheetPosition position;
  if (!plan_ || plan_->adjustment || !paperFed_ || plan_->lineBytes == 0) return position;
  position.tracked = true;
  const double line = static_cast<double>(delivered_ / plan_->lineBytes);
  const double row = plan_->firstRow + line * plan_->rowsPerLine;  // under the scan line now
  auto onSheet = [&](double r) { return r >= 0.0 && r < plan_->sheet.length; };
  position.feedSensor = onSheet(row + kFeedSensorAhead);
  position.registrationSensor = onSheet(row + kRegistrationSensorAhead);
  position.exitSensor = onSheet(row - kExitSensorBehind);
  return position;
}

}  // namespace sim
