/*
 * Formats the monitor's statistics lines and applies shading correction to a read line. Colour
 * lines are split into planes, and each part into front and back halves, before formatting.
 */
#include "check/SensorMonitorStats.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

std::string SensorMonitorStatsLine(char label, const CSumBuf& part) {
  // Max and Min are only asked of a non-empty part.
  const uint32_t max = part.IsEmpty() ? 0 : part.Max().value;
  const uint32_t min = part.IsEmpty() ? 0 : part.Min().value;
  return fmt::format("{} : Max = {:3d}, Min = {:3d}, Avg = {:3d}", label, max, min, part.Average());
}

std::pair<std::string, std::string> SensorMonitorStatsText(const CSumBuf& line, int samplesPerPixel) {
  if (samplesPerPixel != 3) {
    const auto [front, back] = line.SplitHalves();
    return {SensorMonitorStatsLine('F', front), SensorMonitorStatsLine('B', back)};
  }
  static constexpr std::array<char, 3> kLabels = {'R', 'G', 'B'};
  // Each colour plane holds the front half then the back half, hence the second split per plane.
  const std::array<CSumBuf, 3> planes = line.SplitThirds();
  std::string front;
  std::string back;
  for (size_t c = 0; c < planes.size(); ++c) {
    const auto [f, b] = planes[c].SplitHalves();
    if (c != 0) {
      front += '\n';
      back += '\n';
    }
    front += SensorMonitorStatsLine(kLabels[c], f);
    back += SensorMonitorStatsLine(kLabels[c], b);
  }
  return {front, back};
}

CSumBuf ApplyMonitorShading(const CSumBuf& line, const CSumBuf& white, const CSumBuf& black) {
  // A white reference of another length leaves the line unchanged; a black one of another length
  // is ignored and dark counts as 0.
  if (white.GetSize() != line.GetSize()) return line;
  const bool withBlack = black.GetSize() == line.GetSize();
  constexpr uint32_t kFullScale = 4095;
  CSumBuf out(line.GetSize());
  for (size_t i = 0; i < line.GetSize(); ++i) {
    const uint32_t dark = withBlack ? black[i] : 0;
    const uint32_t level = line[i] > dark ? line[i] - dark : 0;
    // A column whose white is no brighter than its dark has nothing to scale by.
    const uint32_t span = white[i] > dark ? white[i] - dark : 0;
    out[i] = span == 0 ? 0 : std::min<uint32_t>(kFullScale, static_cast<uint32_t>((uint64_t{level} * kFullScale + span / 2) / span));
  }
  out.SetLineCount(1);
  return out;
}
