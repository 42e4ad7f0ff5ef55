#pragma once
// The adjustment arithmetic the tool uses, written again in the test to drive the virtual
// scanner the way the tool will: the register formulas, the lamp and analog adjustment and
// the profile edge searches.
#include <cstdint>
#include <vector>

#include "ScanBench.h"

namespace simtest {

int GetOffsetRegister(int level, int gain, int offset, int target);
int GetGainRegister(int level, int gain, int target);
// Edge searches over an 8-bit profile (direction 0 or 1, threshold, margin, distance).
int SearchTopEdge(const std::vector<int>& p, int direction, int threshold, int margin, int distance);
int SearchBtmEdge(const std::vector<int>& p, int direction, int threshold, int margin, int distance);

// A level profile laid out as the tool's column-sum buffer holds it: for each colour plane
// the front pixels then the back pixels, levels rounded to whole numbers.
std::vector<int> Flatten(const Profile& profile, int sides, int planes);
int MinOf(const std::vector<int>& v, size_t from, size_t to);
int MaxOf(const std::vector<int>& v, size_t from, size_t to);

struct SideLevels {
  int front = 0;
  int back = 0;
};

// The lamp and analog adjustment at 300 dpi on both sides: offset, light, gain, offset.
class LampAnaproAdjustment {
public:
  LampAnaproAdjustment(ScanBench& bench, bool colour) : bench_(bench), colour_(colour) {}
  AdjustRecord Run();
  // Kind "current" of the level read: lit minus dark, per side (colour: the lowest of the
  // three planes' maxima); perPlane receives [side][plane] maxima.
  SideLevels CurrentLevel(int perPlane[2][3] = nullptr);
  SideLevels DarkMinimum();

  AdjustRecord record;

private:
  void OffsetStep();
  void LightStep();
  void GainStep();
  std::vector<int> Read(uint8_t id);
  SideLevels GetLevel(bool saturate, bool colourMode, int perPlane[2][3]);

  ScanBench& bench_;
  bool colour_;
};

}  // namespace simtest
