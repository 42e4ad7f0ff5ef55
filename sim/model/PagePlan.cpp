/*
 * Builds a PagePlan from the bytes of the window a ScanJob selects. Resolutions, window size in
 * pixels, planes, bits, sides and the raw sample order all come from the window; fed-sheet pages
 * then get their line placement from PlaceSheet. Adjustment windows (253 and up) use the
 * adjustment readout and keep the window's own line count, since no paper moves. Line and plane
 * byte counts are derived last, from the sample order's size.
 */
#include "model/PagePlan.h"

#include <algorithm>
#include <cmath>

#include "model/AdjustmentReadout.h"
#include "model/ByteOrder.h"
#include "model/SampleEncoder.h"
#include "model/SegmentReadout.h"
#include "model/StoredRegistration.h"

namespace sim {

namespace {

constexpr uint32_t kUnits = 1200;  // window fields are in 1/1200 inch
constexpr double kDotsPerUnit = 600.0 / kUnits;

const std::vector<uint8_t>* ChooseWindow(const ScanJob& job) {
  if (!job.windowList.empty()) {
    // A window named in the list but never set falls through to the later choices.
    auto it = job.windows.find(job.windowList.front());
    if (it != job.windows.end()) return &it->second;
  }
  auto zero = job.windows.find(0);
  if (zero != job.windows.end()) return &zero->second;
  if (!job.windows.empty()) return &job.windows.begin()->second;
  return nullptr;
}

// Truncates: a width of 10200 units at 300 dpi gives 10200 × 300 / 1200 = 2550 pixels. The 64-bit
// product keeps large widths from overflowing.
uint32_t Pixels(uint64_t units, int resolution) { return static_cast<uint32_t>(units * resolution / kUnits); }

RawOrder PlainOrder(uint32_t leftPx, uint32_t widthPx, int sides) {
  RawOrder order;
  for (int side = 0; side < sides; ++side) {
    for (uint32_t j = 0; j < widthPx; ++j) order.Add(static_cast<uint8_t>(side), static_cast<int32_t>(leftPx + j));
  }
  return order;
}

// Sets the feed geometry of a fed sheet.
void PlaceSheet(const ScanJob& job, const TruthProfile& truth, int32_t topUnits, uint64_t windowLines, PagePlan& plan) {
  plan.sheet = ScanScene::Layout(job.sheet);
  // Positions outside 1-3 are clamped. Only a registration chart uses its own position; other
  // sheets use the middle, 2.
  plan.registrationPosition = job.sheet.kind == SheetKind::kRegistrationChart ? std::clamp(job.sheet.position, 1, 3) : 2;
  // The chart reads (246 right, 247 centre, 248 left) name the sensor themselves.
  const uint8_t id = job.windowList.empty() ? 0 : job.windowList.front();
  if (id >= 246 && id <= 248) plan.registrationPosition = id - 245;
  const StoredRegistration stored =
      StoredRegistration::ForPosition(job.registration, job.registrationOnePosition, plan.registrationPosition);
  const RegistrationTruth& real = truth.registration[plan.registrationPosition - 1];
  // Paper travels (1 + scale error) dots per motor dot; the scale rate stretches the motor.
  const double rate = job.scaleRate == 0 ? 32768.0 : job.scaleRate;
  // Example: a 1% true feed error at the neutral rate gives 1.01 paper dots per motor dot.
  const double paperPerMotor = (1.0 + truth.feedScaleError) * 32768.0 / rate;
  // The image starts `on` dots before the leading edge reaches the scan line, less the
  // mechanism's own lag; the window's top moves it further.
  const double startMotor = topUnits * kDotsPerUnit - (stored.on - real.on);
  const double endMotor = plan.sheet.length / paperPerMotor + (stored.off - real.off);
  const double motorPerLine = 600.0 / plan.yResolution;
  plan.firstRow = startMotor * paperPerMotor;
  plan.rowsPerLine = motorPerLine * paperPerMotor;
  plan.backDelay = (real.frontToBack - stored.frontToBack) * paperPerMotor;
  const double span = std::max(0.0, endMotor - startMotor);
  // Example: a 6600-dot sheet, no errors and 300 lines per inch give motorPerLine 2 and ceil(6600
  // / 2) = 3300 lines, cut to the window's own line count if that is smaller.
  plan.lines = std::min<uint64_t>(windowLines, static_cast<uint64_t>(std::ceil(span / motorPerLine)));
}

}  // namespace

std::optional<PagePlan> PagePlan::Make(const ScanJob& job, const TruthProfile& truth) {
  const std::vector<uint8_t>* window = ChooseWindow(job);
  // At least 27 bytes are needed because byte 26 holds the bit depth.
  if (window == nullptr || window->size() < 27) return std::nullopt;
  const std::vector<uint8_t>& d = *window;
  PagePlan plan;
  plan.xResolution = std::max<int>(1, GetBe16(d, 2));
  plan.yResolution = std::max<int>(1, GetBe16(d, 4));
  const uint32_t leftUnits = GetBe32(d, 6);
  const int32_t topUnits = static_cast<int32_t>(GetBe32(d, 10));
  const uint32_t widthUnits = GetBe32(d, 14);
  const uint32_t lengthUnits = std::min(GetBe32(d, 18), job.maxLengthUnits);
  // Composition 5 yields three planes; every other value gives a single plane.
  plan.planes = d[25] == 5 ? 3 : 1;
  plan.bits = d[26];
  // Two or more listed windows mean two sides.
  plan.sides = job.windowList.size() >= 2 ? 2 : 1;
  const uint8_t id = job.windowList.empty() ? 0 : job.windowList.front();
  plan.adjustment = id >= 253;
  plan.lit = id != 255;
  plan.widthPx = Pixels(widthUnits, plan.xResolution);
  plan.leftPx = Pixels(leftUnits, plan.xResolution);
  plan.fullWidthPx = Pixels(job.maxWidthUnits, plan.xResolution);
  const uint64_t windowLines = static_cast<uint64_t>(lengthUnits) * plan.yResolution / kUnits;

  if (plan.adjustment) {
    plan.readout = Readout::kAdjustment;
    plan.order = AdjustmentReadout::Plane(job.sensorVersion, plan.xResolution, plan.fullWidthPx, plan.leftPx,
                                          plan.widthPx, plan.sides);
    plan.lines = windowLines;
  } else {
    // The segment layout belongs to the full sensor row; a narrower window comes in pixel order.
    if (plan.leftPx == 0 && plan.widthPx == plan.fullWidthPx) {
      plan.readout = Readout::kSegments;
      plan.order = SegmentReadout::Plane(job.sensorVersion, plan.xResolution, plan.widthPx, plan.sides);
    } else {
      plan.readout = Readout::kPlain;
      plan.order = PlainOrder(plan.leftPx, plan.widthPx, plan.sides);
    }
    PlaceSheet(job, truth, topUnits, windowLines, plan);
  }
  plan.planeBytes = SampleEncoder::PlaneBytes(plan.order.Size(), plan.bits);
  plan.lineBytes = plan.planeBytes * plan.planes;
  return plan;
}

}  // namespace sim
