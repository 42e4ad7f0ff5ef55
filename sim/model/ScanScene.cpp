#include "model/ScanScene.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/SensorPixels.h"

namespace sim {

namespace {

constexpr double kSensorDots = SensorPixels::kPixels;
constexpr double kGuideGap = 24.0;  // a chart against a side guide stays this far from the edge

const Rgb kPlainPaper{0.84f, 0.85f, 0.82f};
const Rgb kWhiteSheet{0.86f, 0.86f, 0.86f};
const Rgb kShadingSheet{0.90f, 0.90f, 0.90f};
const Rgb kBlack{0.04f, 0.04f, 0.04f};

// The registration sensors sit across the path at these positions (dots), in the order of
// the tool's position numbers: 1 right, 2 middle, 3 left.
constexpr std::array<double, 3> kRegistrationSensorX{191.0 * ScanScene::kDotsPerMm, 108.0 * ScanScene::kDotsPerMm,
                                                     25.0 * ScanScene::kDotsPerMm};

double Mm(double mm) { return mm * ScanScene::kDotsPerMm; }

SheetLayout Sheet(double widthMm, double lengthMm, Rgb paper) {
  SheetLayout layout;
  layout.width = Mm(widthMm);
  layout.length = Mm(lengthMm);
  layout.x0 = (kSensorDots - layout.width) / 2.0;
  layout.paper = paper;
  return layout;
}

// A bar across the whole sheet from one distance to another (millimetres from the leading edge).
SceneRect Bar(const SheetLayout& layout, double fromMm, double toMm, Rgb colour) {
  return {layout.x0, layout.x0 + layout.width, Mm(fromMm), Mm(toMm), colour};
}

double Overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }

// Paints a rectangle given in front coordinates with row coverage yCover onto the pixels of
// one side: each pixel takes the share of its footprint the rectangle covers.
void Paint(ReflectanceRow& out, int side, int dpi, double x0, double x1, double yCover, const Rgb& colour) {
  if (yCover <= 0.0 || x1 <= x0) return;
  const double footprint = static_cast<double>(SensorPixels::kOpticalDpi) / dpi;
  const size_t n = out.colour[0].size();
  // Pixels whose footprint can touch [x0, x1), in the side's own pixel order.
  double from = x0, to = x1;
  if (side == 1) {
    from = kSensorDots - x1;
    to = kSensorDots - x0;
  }
  const size_t first = static_cast<size_t>(std::clamp(std::floor(from / footprint), 0.0, static_cast<double>(n)));
  const size_t last = static_cast<size_t>(std::clamp(std::ceil(to / footprint), 0.0, static_cast<double>(n)));
  for (size_t j = first; j < last; ++j) {
    const double p0 = j * footprint, p1 = p0 + footprint;
    const double share = Overlap(p0, p1, from, to) / footprint * yCover;
    if (share <= 0.0) continue;
    for (size_t c = 0; c < 3; ++c) {
      float& v = out.colour[c][j];
      v = static_cast<float>(v * (1.0 - share) + colour[c] * share);
    }
  }
}

void Fill(ReflectanceRow& out, const Rgb& colour) {
  for (size_t c = 0; c < 3; ++c) std::fill(out.colour[c].begin(), out.colour[c].end(), colour[c]);
}

}  // namespace

const Rgb ScanScene::kWhiteReference{0.88f, 0.88f, 0.87f};
const Rgb ScanScene::kBacking{0.42f, 0.42f, 0.42f};
const Rgb ScanScene::kWhitePlate{0.90f, 0.90f, 0.89f};

std::optional<SheetKind> SheetType::KindByName(const std::string& name) {
  static const std::map<std::string, SheetKind> names = {
      {"plain-paper", SheetKind::kPlainPaper},
      {"white-sheet", SheetKind::kWhiteSheet},
      {"shading-sheet", SheetKind::kShadingSheet},
      {"registration-chart", SheetKind::kRegistrationChart},
      {"scale-chart", SheetKind::kScaleChart},
  };
  auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

std::string SheetType::Name(SheetKind kind) {
  switch (kind) {
    case SheetKind::kPlainPaper: return "plain-paper";
    case SheetKind::kWhiteSheet: return "white-sheet";
    case SheetKind::kShadingSheet: return "shading-sheet";
    case SheetKind::kRegistrationChart: return "registration-chart";
    case SheetKind::kScaleChart: return "scale-chart";
  }
  return "plain-paper";
}

void ReflectanceRow::Resize(size_t n) {
  for (auto& plane : colour) plane.resize(n);
}

SheetLayout ScanScene::Layout(const SheetType& sheet) {
  SheetLayout layout;
  switch (sheet.kind) {
    case SheetKind::kPlainPaper:
      layout = Sheet(210.0, 297.0, kPlainPaper);
      break;
    case SheetKind::kWhiteSheet:
      layout = Sheet(210.0, 297.0, kWhiteSheet);
      break;
    case SheetKind::kShadingSheet:
      // Wider than the sensor, so that every pixel sees it.
      layout = Sheet(225.0, 280.0, kShadingSheet);
      break;
    case SheetKind::kRegistrationChart: {
      // An A5 card: white, its front ends in a black band. The band's end against the
      // backing is a dark-to-light step the trailing edge search finds from below; the
      // leading edge is a light step against the backing; the back face is plain white,
      // so its trailing edge is a light-to-dark step.
      layout = Sheet(148.0, 210.0, kWhiteSheet);
      if (sheet.position == 1) layout.x0 = kSensorDots - layout.width - kGuideGap;
      if (sheet.position == 3) layout.x0 = kGuideGap;
      layout.frontMarks.push_back(Bar(layout, 170.0, 210.0, kBlack));
      break;
    }
    case SheetKind::kScaleChart:
      // Three bars: the scale is measured from the top edge of the second to the bottom
      // edge of the third, 276.5 mm apart.
      layout = Sheet(210.0, 320.0, kWhiteSheet);
      layout.frontMarks.push_back(Bar(layout, 8.0, 14.0, kBlack));
      layout.frontMarks.push_back(Bar(layout, 20.0, 24.0, kBlack));
      layout.frontMarks.push_back(Bar(layout, 292.5, 296.5, kBlack));
      break;
  }
  for (size_t i = 0; i < 3; ++i) {
    layout.coversSensor[i] = kRegistrationSensorX[i] >= layout.x0 && kRegistrationSensorX[i] < layout.x0 + layout.width;
  }
  return layout;
}

SheetLayout ScanScene::PlateLayout() {
  SheetLayout layout;
  layout.x0 = -Mm(10.0);
  layout.width = kSensorDots + Mm(20.0);
  layout.length = Mm(300.0);
  layout.paper = kWhitePlate;
  return layout;
}

void ScanScene::RenderFed(const SheetLayout& layout, int side, double ya, double yb, int dpi, ReflectanceRow& out) {
  out.Resize(SensorPixels::PixelsAt(dpi));
  Fill(out, kBacking);
  const double rows = std::max(yb - ya, 1e-9);
  const double sheetCover = Overlap(ya, yb, 0.0, layout.length) / rows;
  Paint(out, side, dpi, layout.x0, layout.x0 + layout.width, sheetCover, layout.paper);
  for (const auto& mark : side == 0 ? layout.frontMarks : layout.backMarks) {
    Paint(out, side, dpi, mark.x0, mark.x1, Overlap(ya, yb, mark.y0, mark.y1) / rows, mark.reflectance);
  }
}

std::vector<double> ScanScene::Boundaries(const SheetLayout& layout, int side) {
  std::vector<double> rows{0.0, layout.length};
  for (const auto& mark : side == 0 ? layout.frontMarks : layout.backMarks) {
    rows.push_back(mark.y0);
    rows.push_back(mark.y1);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ScanScene::RenderHeld(const SheetLayout& layout, int side, int dpi, ReflectanceRow& out) {
  // The sheet stops with its middle under the sensors.
  const double middle = layout.length / 2.0;
  RenderFed(layout, side, middle, middle + 1.0, dpi, out);
}

void ScanScene::RenderWhiteReference(int dpi, ReflectanceRow& out) {
  out.Resize(SensorPixels::PixelsAt(dpi));
  Fill(out, kWhiteReference);
}

}  // namespace sim
