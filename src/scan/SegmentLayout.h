#pragma once
#include <array>

// How the image sensor's segments arrive in an 8-bit raw line. Each side has three
// segments; each segment entry says which of its two parts are kept (the others are dummy
// or gap pixels) and the segment's place in the raw order (0 to 5). Lengths are pixels at
// 600 dpi; at other resolutions they are scaled (x / 600, rounded toward zero), so at
// 300 dpi both lengths are halved.
struct SegmentEntry {
  bool keepFirst;
  int firstLength;
  bool keepSecond;
  int secondLength;
  int rawOrder;

  int Total() const { return firstLength + secondLength; }
  int Kept() const { return (keepFirst ? firstLength : 0) + (keepSecond ? secondLength : 0); }
};

struct SegmentLayout {
  std::array<SegmentEntry, 3> front;
  std::array<SegmentEntry, 3> back;

  int FrontTotal() const { return front[0].Total() + front[1].Total() + front[2].Total(); }
  int FrontKept() const { return front[0].Kept() + front[1].Kept() + front[2].Kept(); }
  int BackKept() const { return back[0].Kept() + back[1].Kept() + back[2].Kept(); }
};

// The sensor layout type (the image sensor version) picks the layout: 2 gives layout B,
// 3 layout C, any other layout A.
const SegmentLayout& SegmentLayoutFor(int sensorLayoutType);
// The layout at a resolution.
SegmentLayout SegmentLayoutAt(int sensorLayoutType, int xResolution);
