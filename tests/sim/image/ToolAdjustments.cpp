/*
 * Adjustment arithmetic and a lamp and analog adjustment run against a ScanBench. The register
 * formulas turn a measured level into a new offset or gain register value clamped to 0..255, and
 * the edge searches walk a column profile for a jump between samples 2 * distance apart.
 * LampAnaproAdjustment keeps an AdjustRecord, writes it before every adjustment read, and reduces
 * the averaged profiles to per-side levels. Run starts from a zeroed record, applies offset,
 * light, gain and offset again, and stores the result.
 */
#include "ToolAdjustments.h"

#include <algorithm>
#include <cmath>

namespace simtest {

// A level above target raises the offset, e.g. level 110, gain 0, offset 20, target 10: 100 * 351
// * 156 / 262400 = 20 (truncated), giving 40.
int GetOffsetRegister(int level, int gain, int offset, int target) {
  const int64_t result =
      offset + static_cast<int64_t>(level - target) * (351 - gain) * 156 / (static_cast<int64_t>(gain) * 1200 + 262400);
  return static_cast<int>(std::clamp<int64_t>(result, 0, 255));
}

// Example: level 1500, gain 0, target 3000 gives a = 1968000 and b = 526500, so (690768000 -
// 345384000) / 3547500 = 97.
int GetGainRegister(int level, int gain, int target) {
  const int64_t a = static_cast<int64_t>(target) * (3 * gain + 656);
  const int64_t b = static_cast<int64_t>(level) * (351 - gain);
  const int64_t result = (a * 351 - b * 656) / (a + 3 * b);
  return static_cast<int>(std::clamp<int64_t>(result, 0, 255));
}

// Returns the later index, i + distance, of the first pair whose b - a exceeds threshold:
// direction 0 finds a rise, 1 a fall. 0 means none found, and is also returned for a profile that
// is too short or any other direction.
int SearchTopEdge(const std::vector<int>& p, int direction, int threshold, int margin, int distance) {
  const int n = static_cast<int>(p.size());
  if (n < 2 * distance + 1) return 0;
  for (int i = margin + 2; i <= n - margin - 1; ++i) {
    if (i - distance < 0 || i + distance >= n) continue;
    int a = 0, b = 0;
    if (direction == 0) {
      a = p[i - distance];
      b = p[i + distance];
    } else if (direction == 1) {
      a = p[i + distance];
      b = p[i - distance];
    } else {
      return 0;
    }
    if (b - a > threshold) return i + distance;
  }
  return 0;
}

// Searches backwards from the end and returns n - i, the distance from the end, e.g. n = 100 and a
// hit at i = 90 give 10; direction 0 finds values falling toward the end, 1 rising.
int SearchBtmEdge(const std::vector<int>& p, int direction, int threshold, int margin, int distance) {
  const int n = static_cast<int>(p.size());
  if (n < 2 * distance + 1) return 0;
  for (int i = n - margin - 1; i >= margin; --i) {
    if (i - distance < 0 || i + distance >= n) continue;
    int a = 0, b = 0;
    if (direction == 0) {
      a = p[i + distance];
      b = p[i - distance];
    } else if (direction == 1) {
      a = p[i - distance];
      b = p[i + distance];
    } else {
      return 0;
    }
    if (b - a > threshold) return n - i;
  }
  return 0;
}

// Plane-major, then side, rounded to the nearest integer; GetLevel and DarkMinimum slice the
// result by (p * 2 + s) * part and rely on this order.
std::vector<int> Flatten(const Profile& profile, int sides, int planes) {
  std::vector<int> flat;
  for (int p = 0; p < planes; ++p) {
    for (int s = 0; s < sides; ++s) {
      for (double v : profile[s][p]) flat.push_back(static_cast<int>(std::lround(v)));
    }
  }
  return flat;
}

// Both take the half-open range from..to.
int MinOf(const std::vector<int>& v, size_t from, size_t to) { return *std::min_element(v.begin() + from, v.begin() + to); }
int MaxOf(const std::vector<int>& v, size_t from, size_t to) { return *std::max_element(v.begin() + from, v.begin() + to); }

// Writing the record first makes each read use the current register values; reads are 300 dpi
// duplex.
std::vector<int> LampAnaproAdjustment::Read(uint8_t id) {
  bench_.WriteAdjust(record);
  return Flatten(bench_.AdjustmentProfile(id, 300, 2, colour_), 2, colour_ ? 3 : 1);
}

SideLevels LampAnaproAdjustment::GetLevel(bool saturate, bool colourMode, int perPlane[2][3]) {
  const bool keepColour = colour_;
  colour_ = colourMode;
  // Dark read (255) first, then a lit read (254) with LEDs forced to 8191 when saturating,
  // restored afterwards.
  const auto dark = Read(255);
  const AdjustRecord kept = record;
  if (saturate) {
    for (auto& side : record.led) side = {8191, 8191, 8191};
  }
  auto lit = Read(254);
  if (saturate) record = kept;
  // The lit level is the lit read minus the dark read, floored at 0.
  for (size_t i = 0; i < lit.size(); ++i) lit[i] = dark[i] < lit[i] ? lit[i] - dark[i] : 0;
  const int planes = colour_ ? 3 : 1;
  const size_t part = lit.size() / (2 * planes);
  int level[2] = {INT32_MAX, INT32_MAX};
  for (int p = 0; p < planes; ++p) {
    for (int s = 0; s < 2; ++s) {
      const size_t from = (p * 2 + s) * part;
      const int max = MaxOf(lit, from, from + part);
      if (perPlane) perPlane[s][p] = max;
      // A side's level is the smallest of its per-plane maxima.
      level[s] = std::min(level[s], max);
    }
  }
  colour_ = keepColour;
  return {level[0], level[1]};
}

SideLevels LampAnaproAdjustment::CurrentLevel(int perPlane[2][3]) { return GetLevel(false, colour_, perPlane); }

SideLevels LampAnaproAdjustment::DarkMinimum() {
  const auto dark = Read(255);
  const int planes = colour_ ? 3 : 1;
  const size_t part = dark.size() / (2 * planes);
  int level[2] = {INT32_MAX, INT32_MAX};
  for (int p = 0; p < planes; ++p) {
    for (int s = 0; s < 2; ++s) level[s] = std::min(level[s], MinOf(dark, (p * 2 + s) * part, (p * 2 + s + 1) * part));
  }
  return {level[0], level[1]};
}

void LampAnaproAdjustment::OffsetStep() {
  // The copy restores the LED values afterwards, so this step changes only the offsets.
  const AdjustRecord leds = record;
  const SideLevels dark = DarkMinimum();
  const int levels[2] = {dark.front, dark.back};
  for (int s = 0; s < 2; ++s) {
    // Targets a dark minimum of 10; the colour 0 gain and offset drive the calculation, and the
    // result is set on all three colours.
    const int offset = GetOffsetRegister(levels[s], record.gain[s][0], record.offset[s][0], 10);
    record.offset[s] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset), static_cast<uint8_t>(offset)};
  }
  record.led = leds.led;
}

void LampAnaproAdjustment::LightStep() {
  const SideLevels saturation = GetLevel(true, false, nullptr);
  const SideLevels colourMax = GetLevel(true, true, nullptr);
  const int s[2] = {saturation.front, saturation.back};
  const int c[2] = {colourMax.front, colourMax.back};
  int target[2];
  // Half the saturated gray level, and in colour no more than 90% of the saturated colour level,
  // e.g. 3000 and 2000 give min(1500, 1800) = 1500.
  for (int side = 0; side < 2; ++side) target[side] = colour_ ? std::min(s[side] * 50 / 100, c[side] * 90 / 100) : s[side] * 50 / 100;
  const int reference = colour_ ? 800 : 400;
  for (auto& side : record.led) side = {static_cast<uint16_t>(reference), static_cast<uint16_t>(reference), static_cast<uint16_t>(reference)};
  int perPlane[2][3] = {};
  const SideLevels level = CurrentLevel(perPlane);
  const int sideLevel[2] = {level.front, level.back};
  for (int side = 0; side < 2; ++side) {
    for (int colour = 0; colour < 3; ++colour) {
      const int measured = colour_ ? perPlane[side][colour] : sideLevel[side];
      // The LED is scaled linearly from the reference, e.g. target 1500, reference 400, measured
      // 1000 gives 600; a zero reading leaves the reference value.
      if (measured != 0) record.led[side][colour] = static_cast<uint16_t>(target[side] * reference / measured);
    }
  }
}

void LampAnaproAdjustment::GainStep() {
  const SideLevels level = CurrentLevel();
  const int levels[2] = {level.front, level.back};
  for (int s = 0; s < 2; ++s) {
    // Targets a lit level of 3000 per side.
    const int gain = GetGainRegister(levels[s], record.gain[s][0], 3000);
    record.gain[s] = {static_cast<uint8_t>(gain), static_cast<uint8_t>(gain), static_cast<uint8_t>(gain)};
  }
}

AdjustRecord LampAnaproAdjustment::Run() {
  record = AdjustRecord{};
  OffsetStep();
  LightStep();
  GainStep();
  // Offset is run again because its formula depends on the gain just changed.
  OffsetStep();
  bench_.WriteAdjust(record);
  return record;
}

}  // namespace simtest
