/*
 * Holds the shading arithmetic: dark subtraction, turning white levels into correction factors,
 * splitting a profile by side and packing it as 16-bit bytes.
 */
#include "adjust/ShadingMath.h"

#include <algorithm>

CSumBuf SubtractDark(const CSumBuf& white, const CSumBuf& dark) {
  std::vector<uint32_t> values(white.GetSize(), 0);
  for (size_t i = 0; i < values.size(); ++i) {
    const uint32_t d = i < dark.GetSize() ? dark[i] : 0;
    // Clamped at 0 rather than wrapping: white 100 with dark 120 gives 0, not a huge unsigned
    // value.
    values[i] = d < white[i] ? white[i] - d : 0;
  }
  const uint32_t w = white.GetLineCount();
  const uint32_t d = dark.GetLineCount();
  const uint32_t count = w > d ? w - d : 0;
  // Example: 8 white lines minus 8 dark lines gives 0, which the floor raises to 1.
  return CSumBuf(std::move(values), std::max<uint32_t>(count, 1));
}

void ToWhiteCoefficients(CSumBuf& profile, int32_t target) {
  const uint32_t scaled = (static_cast<uint32_t>(target) & 0xFFFFFFu) * 256u;
  for (uint32_t& v : profile.Values()) {
    // Zero values are skipped to avoid dividing by zero. Example: target 4094 gives 1048064; a
    // value of 2047 becomes 512, which is 2.0 in 8.8.
    if (v != 0) v = scaled / v;
  }
}

std::pair<CSumBuf, CSumBuf> SplitProfileBySide(const CSumBuf& profile, bool colour) {
  if (!colour) return profile.SplitHalves();
  CSumBuf front;
  CSumBuf back;
  for (const CSumBuf& plane : profile.SplitThirds()) {
    auto [f, b] = plane.SplitHalves();
    front.Append(f);
    back.Append(b);
  }
  return {std::move(front), std::move(back)};
}

std::vector<uint8_t> ProfileBytes16(const CSumBuf& profile) {
  std::vector<uint8_t> bytes;
  bytes.reserve(profile.GetSize() * 2);
  for (uint32_t v : profile.Values()) {
    const uint16_t w = static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF));
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}
