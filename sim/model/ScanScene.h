#pragma once
// What the image sensors look at. Around a fed sheet they see the backing of the paper
// path (a mid gray that paper edges stand out against); with no sheet fed, the adjustment
// reads see the internal white reference, or the sheet held under the sensors, or the
// white plate the operator put in. Sheets and charts are rectangles with marks, placed in
// the sensor's coordinates: x in 600-dpi pixels from the front sensor's first image pixel,
// y in 600-dpi dots from the sheet's leading edge. The back sensor sees the sheet mirrored.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class SheetKind { kPlainPaper, kWhiteSheet, kShadingSheet, kRegistrationChart, kScaleChart };

struct SheetType {
  SheetKind kind = SheetKind::kPlainPaper;
  int position = 2;  // registration chart: 1 right, 2 centre, 3 left (as the tool names them)

  static std::optional<SheetKind> KindByName(const std::string& name);
  static std::string Name(SheetKind kind);
};

using Rgb = std::array<float, 3>;

struct SceneRect {
  double x0, x1, y0, y1;
  Rgb reflectance;
};

struct SheetLayout {
  double x0 = 0, width = 0, length = 0;  // 600-dpi dots
  Rgb paper{};
  std::vector<SceneRect> frontMarks;     // sheet coordinates as seen from the front
  std::vector<SceneRect> backMarks;      // the back face, same coordinates
  // Which registration sensor positions the sheet covers (1 right, 2 middle, 3 left).
  std::array<bool, 3> coversSensor{true, true, true};
};

// Reflectance per colour of the image pixels of one side, at one resolution.
struct ReflectanceRow {
  std::array<std::vector<float>, 3> colour;
  void Resize(size_t n);
};

class ScanScene {
public:
  static constexpr double kDotsPerMm = 600.0 / 25.4;
  static const Rgb kWhiteReference;
  static const Rgb kBacking;
  static const Rgb kWhitePlate;

  static SheetLayout Layout(const SheetType& sheet);
  static SheetLayout PlateLayout();

  // A fed sheet over paper rows [ya, yb) (dots from its leading edge), backing around it.
  static void RenderFed(const SheetLayout& layout, int side, double ya, double yb, int dpi, ReflectanceRow& out);
  // The rows (dots from the leading edge) where what one side sees changes, ascending: a
  // line between two of them looks like any other line between them.
  static std::vector<double> Boundaries(const SheetLayout& layout, int side);
  // The sheet held at rest under the sensors, the backing beside it.
  static void RenderHeld(const SheetLayout& layout, int side, int dpi, ReflectanceRow& out);
  // Nothing in the path: the internal white reference.
  static void RenderWhiteReference(int dpi, ReflectanceRow& out);
};

}  // namespace sim
