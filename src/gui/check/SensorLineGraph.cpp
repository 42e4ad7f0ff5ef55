/*
 * Renders a sensor line into a pixmap with a grey frame and a middle divider. The front half of
 * each plane goes in the left half and the back half in the right. A line with three samples per
 * pixel is split into thirds drawn red, dark green and blue; any other line is drawn once in
 * black. DrawPart reduces each half to at most one point per pixel column and scales levels
 * against a full scale of 4095.
 */
#include "gui/check/SensorLineGraph.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>

namespace {

// The level that reaches the top row; higher levels are clipped there.
constexpr double kFullScale = 4095.0;

void DrawPart(QPainter& painter, const CSumBuf& part, const QColor& colour, int width, int height) {
  if (part.IsEmpty() || width < 2) return;
  const size_t n = part.GetSize();
  // One point per drawn column: the largest level of the columns it covers, so that a
  // single bright or dark pixel still shows.
  QPolygonF points;
  const int columns = std::min<int>(width, static_cast<int>(n));
  for (int x = 0; x < columns; ++x) {
    const size_t from = n * x / columns;
    // With 1000 samples over 300 columns, column 0 covers samples 0-2 and column 1 samples 3-5;
    // the max keeps at least one sample per column.
    const size_t to = std::max(from + 1, n * (x + 1) / columns);
    uint32_t level = 0;
    for (size_t i = from; i < to; ++i) level = std::max(level, part[i]);
    // Level 0 maps to row height-1, and 4095 or more maps to row 0.
    const double y = height - 1 - std::min(1.0, level / kFullScale) * (height - 1);
    // When there are fewer samples than columns the points are spread over the full width, e.g.
    // 100 samples over 300 columns land 299/99, about 3 pixels, apart.
    points << QPointF(x * (width - 1.0) / std::max(columns - 1, 1), y);
  }
  painter.setPen(colour);
  painter.drawPolyline(points);
}

}  // namespace

QPixmap DrawSensorLineGraph(const CSumBuf& line, int samplesPerPixel, int width, int height) {
  QPixmap pixmap(std::max(width, 1), std::max(height, 1));
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, width - 1, height - 1);
  const int half = width / 2;
  painter.drawLine(half, 0, half, height - 1);
  std::array<CSumBuf, 3> planes;
  std::array<QColor, 3> colours = {QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue)};
  size_t planeCount = 1;
  if (samplesPerPixel == 3) {
    planes = line.SplitThirds();
    planeCount = 3;
  } else {
    planes[0] = line;
    colours[0] = Qt::black;
  }
  for (size_t c = 0; c < planeCount; ++c) {
    const auto [front, back] = planes[c].SplitHalves();
    DrawPart(painter, front, colours[c], half, height);
    painter.save();
    // DrawPart starts at x 0, so the shift puts the back half right of the divider; save and
    // restore keep the shift from adding up over the planes.
    painter.translate(half, 0);
    DrawPart(painter, back, colours[c], width - half, height);
    painter.restore();
  }
  return pixmap;
}
