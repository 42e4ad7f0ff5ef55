/*
 * Holds the arithmetic of the paper-fed adjustments, none of which touches the scanner. It turns
 * edge positions into registration values and packs them into the big-endian registration record.
 * It also chooses chart columns, position names and purpose codes, and turns a service value into
 * a back-side line offset. The double-feed value is located and decoded by firmware revision, and
 * the scale ratio is derived, checked and turned into a fixed-point value. Callers pass in what
 * they read from the device.
 */
#include "adjust/PaperAdjustMath.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "device/CCmdError.h"
#include "platform/Translate.h"

namespace {

// Casting to uint16_t first stores a negative value as two's complement, so -5 becomes FF FB.
void PutBe16(std::vector<uint8_t>& data, size_t offset, int value) {
  const auto word = static_cast<uint16_t>(value);
  data[offset] = static_cast<uint8_t>(word >> 8);
  data[offset + 1] = static_cast<uint8_t>(word);
}

}  // namespace

RegistValues RegistValuesFromEdges(int maxRegist, int top, int bottom, int backBottom, int yResolution) {
  RegistValues values;
  // A resolution of 0 or below is read as 600, so the divisions below never divide by zero.
  const int y = yResolution > 0 ? yResolution : 600;
  // Edges are scaled from lines to 600-dpi dots. At 300 dpi, a top edge of 50 lines gives on =
  // maxRegist - 100.
  values.on = maxRegist - top * 600 / y;
  values.off = maxRegist - bottom * 600 / y;
  // Each edge is scaled and truncated on its own before the subtraction.
  values.offset = bottom * 600 / y - backBottom * 600 / y;
  return values;
}

RegistLimit CheckRegistLimits(const RegistValues& values, int maxRegist) {
  if (values.on < -maxRegist || values.on > maxRegist) return RegistLimit::kOnOver;
  if (values.off < -maxRegist || values.off > maxRegist) return RegistLimit::kOffOver;
  return RegistLimit::kWithin;
}

std::vector<uint8_t> BuildRegistData(std::span<const RegistValues> byPosition, std::span<const uint8_t> current) {
  std::vector<uint8_t> data(current.begin(), current.end());
  if (byPosition.size() == 1) {
    data.resize(std::max<size_t>(data.size(), 6), 0);
    PutBe16(data, 0, byPosition[0].off);
    PutBe16(data, 2, -byPosition[0].on);
    PutBe16(data, 4, byPosition[0].offset);
    return data;
  }
  // Three positions need 2 x (2 x 3 + 1) = 14 bytes: three pairs of fields plus the mean offset.
  data.resize(std::max<size_t>(data.size(), 2 * (2 * byPosition.size() + 1)), 0);
  size_t at = 0;
  int offsetSum = 0;
  // Highest position first.
  for (size_t i = byPosition.size(); i-- > 0;) {
    PutBe16(data, at, byPosition[i].off);
    PutBe16(data, at + 2, -byPosition[i].on);
    at += 4;
    offsetSum += byPosition[i].offset;
  }
  // Offsets 7, 8 and -3 average to 12 / 3 = 4; integer division truncates toward zero.
  PutBe16(data, at, offsetSum / static_cast<int>(byPosition.size()));
  return data;
}

ChartColumns ChartColumnsFor(int position, bool threePositionChart, int effectiveWidth) {
  struct Fractions {
    int front[2];
    int back[2];
    int denominator;
  };
  static constexpr Fractions kByPosition[] = {
      {{13, 21}, {4, 5}, 22},   // 1: against the right guide
      {{4, 18}, {10, 12}, 22},  // 2: centred
      {{1, 9}, {17, 18}, 22},   // 3: against the left guide
  };
  static constexpr Fractions kOnePosition = {{1, 5}, {1, 5}, 6};
  const Fractions& f = threePositionChart && position >= 1 && position <= 3 ? kByPosition[position - 1] : kOnePosition;
  // The 64-bit product keeps wide widths from overflowing. At width 2200 the centred front columns
  // are 4 x 2200 / 22 = 400 and 18 x 2200 / 22 = 1800.
  const auto at = [&](int numerator) { return static_cast<int>(int64_t{numerator} * effectiveWidth / f.denominator); };
  return ChartColumns{{at(f.front[0]), at(f.front[1])}, {at(f.back[0]), at(f.back[1])}};
}

std::string_view ChartPositionName(int position, bool threePositions) {
  if (!threePositions) return "";
  switch (position) {
    case 1: return "Right";
    case 2: return "Center";
    case 3: return "Left";
    default: return "";
  }
}

int32_t ChartPurposeCode(int position, bool threePositionModel) {
  if (!threePositionModel || position < 1 || position > 3) return 0;
  return 245 + position;
}

bool IsThreePositionModel(std::string_view productName) {
  return productName.find("M410") != std::string_view::npos || productName.find("M400") != std::string_view::npos;
}

int BackSideLineOffset(uint32_t serviceValue, int resolution) {
  constexpr uint32_t kNegative = 0x4000;
  const int64_t micrometres = serviceValue & ~kNegative;
  // Micrometres become lines at the resolution: 1000 at 300 dpi gives 1000 x 300 x 10 / 254000 =
  // 11, truncated.
  const int64_t lines = micrometres * resolution * 10 / 254000;
  return static_cast<int>((serviceValue & kNegative) ? -lines : lines);
}

int DfdRevision(int defaultTarget, int averageLevel) { return (defaultTarget - averageLevel) / 2; }

uint32_t DfdTarget(int coefficient, int defaultTarget, int defaultReceiveLight) {
  return static_cast<uint32_t>(coefficient) * static_cast<uint32_t>(defaultTarget) /
         static_cast<uint32_t>(defaultReceiveLight);
}

size_t DfdValueOffset(std::string_view firmwareRevision) { return firmwareRevision < "0.13" ? 3 : 7; }

uint16_t DfdSensorValue(std::span<const uint8_t> reply, std::string_view firmwareRevision) {
  const size_t at = DfdValueOffset(firmwareRevision);
  // At least at + 2 bytes must be present: 5 before "0.13" and 9 from then on.
  if (reply.size() < at + 2) throw CCmdError(Translate("Software error"));
  return static_cast<uint16_t>((reply[at] << 8) | reply[at + 1]);
}

uint32_t ScaleMeasuredLines(uint32_t profileLength, int bottomDistance, int secondTop) {
  return profileLength - static_cast<uint32_t>(bottomDistance) - static_cast<uint32_t>(secondTop);
}

double ScaleRatio(double knownMillimetres, uint32_t measuredLines, int yResolution) {
  // For example, 100 mm measured as 1190 lines at 300 dpi is 100.753 mm, giving a ratio of about
  // 0.9925.
  return knownMillimetres / (measuredLines * 25.4 / yResolution);
}

bool ScaleRatioAccepted(double ratio, int scaleMaxPercent) {
  // The limits are inclusive: 2 percent accepts 0.98 through 1.02.
  return 1.0 - scaleMaxPercent / 100.0 <= ratio && ratio <= 1.0 + scaleMaxPercent / 100.0;
}

uint16_t ScaleRateValue(double ratio) {
  // Passing through int64 and then uint32 keeps the low 16 bits: 0.9925 gives 32522.
  return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int64_t>(ratio * kScaleRateOne)));
}

double ParseMillimetres(std::string_view text) {
  const std::string copy(text);
  // strtod reads the leading number and ignores the rest; the copy gives it a terminated string.
  return std::strtod(copy.c_str(), nullptr);
}
