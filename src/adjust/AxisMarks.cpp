/*
 * Measures distances between dark marks on one line of values. FindDark splits the line into runs
 * below a level at least minWidth long. Measure takes runs at the midpoint between the line's
 * lowest and highest value, picks the run nearest the line's middle index with its neighbours, and
 * finds the runs at a level three quarters up that contain the left and right marks' centres.
 * Distances are in pixel indexes and stay empty where a needed mark is missing; Text prints one
 * decimal or dashes.
 */
#include "adjust/AxisMarks.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// Indexed like Measure's result, so this order must match the distance indexes.
const std::array<const char*, AxisMarks::kDistanceCount>& AxisMarks::Labels() {
  static const std::array<const char*, kDistanceCount> labels = {
      "From Center To Right Center",
      "From Center To Left Center",
      "From Left Start To Left Center",
      "From Left End To Left Center",
      "From Expand Left Start To Left Center",
      "From Expand Left End To Left Center",
      "From Expand Right Start To Right Center",
      "From Expand Right End To Right Center",
      "From Center To Center Start",
      "From Center To Center End",
  };
  return labels;
}

std::vector<AxisMarks::Mark> AxisMarks::FindDark(std::span<const uint32_t> line, uint32_t level, long minWidth) {
  std::vector<Mark> marks;
  long size = static_cast<long>(line.size());
  long i = 0;
  while (i < size) {
    if (line[static_cast<size_t>(i)] >= level) {
      ++i;
      continue;
    }
    long start = i;
    while (i < size && line[static_cast<size_t>(i)] < level) ++i;
    // Runs shorter than minWidth are dropped; a mark keeps inclusive ends, e.g. values below level
    // at indexes 5...8 give {5, 8}.
    if (i - start >= minWidth) marks.push_back({start, i - 1});
  }
  return marks;
}

namespace {

struct MarkTriple {
  std::optional<AxisMarks::Mark> left, centre, right;
};

MarkTriple PickMarks(const std::vector<AxisMarks::Mark>& marks, double middle) {
  MarkTriple picked;
  if (marks.empty()) return picked;
  size_t centre = 0;
  // On a tie the earlier mark stays, since only a strictly nearer one replaces it.
  for (size_t i = 1; i < marks.size(); ++i)
    if (std::abs(marks[i].Center() - middle) < std::abs(marks[centre].Center() - middle)) centre = i;
  picked.centre = marks[centre];
  // Left and right are the adjacent runs in the list, however far away they lie.
  if (centre > 0) picked.left = marks[centre - 1];
  if (centre + 1 < marks.size()) picked.right = marks[centre + 1];
  return picked;
}

// The mark of the other list that contains the given mark's centre.
std::optional<AxisMarks::Mark> Around(const std::vector<AxisMarks::Mark>& marks,
                                      const std::optional<AxisMarks::Mark>& mark) {
  if (!mark) return std::nullopt;
  for (const AxisMarks::Mark& m : marks)
    if (m.start <= mark->Center() && mark->Center() <= m.end) return m;
  return std::nullopt;
}

}  // namespace

std::array<std::optional<double>, AxisMarks::kDistanceCount> AxisMarks::Measure(std::span<const uint32_t> line) {
  std::array<std::optional<double>, kDistanceCount> d{};
  if (line.empty()) return d;
  auto [low, high] = std::minmax_element(line.begin(), line.end());
  if (*high <= *low) return d;  // a flat line has no marks
  // Example: low 100, high 900 gives half 500 and expand 700; the higher expand level makes its
  // runs at least as wide as the half-level ones.
  auto half = static_cast<uint32_t>(*low + (*high - *low) / 2);
  auto expand = static_cast<uint32_t>(*high - (*high - *low) / 4);
  // The middle is (size - 1) / 2, e.g. 1001 values give index 500.
  MarkTriple m = PickMarks(FindDark(line, half), (static_cast<double>(line.size()) - 1) / 2);
  std::vector<Mark> expanded = FindDark(line, expand);
  std::optional<Mark> exLeft = Around(expanded, m.left);
  std::optional<Mark> exRight = Around(expanded, m.right);

  if (m.centre && m.right) d[kCenterToRightCenter] = m.right->Center() - m.centre->Center();
  if (m.centre && m.left) d[kCenterToLeftCenter] = m.centre->Center() - m.left->Center();
  if (m.left) {
    d[kLeftStartToLeftCenter] = m.left->Center() - m.left->start;
    d[kLeftEndToLeftCenter] = m.left->end - m.left->Center();
  }
  if (m.left && exLeft) {
    d[kExpandLeftStartToLeftCenter] = m.left->Center() - exLeft->start;
    d[kExpandLeftEndToLeftCenter] = exLeft->end - m.left->Center();
  }
  if (m.right && exRight) {
    d[kExpandRightStartToRightCenter] = m.right->Center() - exRight->start;
    d[kExpandRightEndToRightCenter] = exRight->end - m.right->Center();
  }
  if (m.centre) {
    d[kCenterToCenterStart] = m.centre->Center() - m.centre->start;
    d[kCenterToCenterEnd] = m.centre->end - m.centre->Center();
  }
  return d;
}

std::string AxisMarks::Text(const std::optional<double>& distance) {
  // An empty distance prints as four dashes.
  return distance ? fmt::format("{:.1f}", *distance) : "----";
}
