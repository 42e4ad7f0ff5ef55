#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The arithmetic of the paper-fed adjustments (registration, double feed, scale rate),
// kept apart from the scanner so every rule can be checked on its own.

// ---- Registration -----------------------------------------------------------------------

// One chart position's result in 600-dpi dots.
struct RegistValues {
  int on = 0;
  int off = 0;
  int offset = 0;  // front to back
};

// From the edges found in the chart image (lines at yResolution): top edge T and bottom
// edge B of the front, bottom edge K of the back. A search that found nothing gives 0, and
// the value then stays at maxRegist.
RegistValues RegistValuesFromEdges(int maxRegist, int top, int bottom, int backBottom, int yResolution);

enum class RegistLimit { kWithin, kOnOver, kOffOver };
// on first, then off; both must lie within -maxRegist .. maxRegist.
RegistLimit CheckRegistLimits(const RegistValues& values, int maxRegist);

// The registration record to write. byPosition holds positions 1, 2, 3 (one entry for the
// one-position adjustment). current is the record read from the scanner: its bytes beyond
// the values written are kept. One position: off, negated on, offset. Three positions: off
// and negated on of positions 3, 2 and 1, then the mean offset (truncated toward zero).
// Every value is a signed 16-bit big-endian field.
std::vector<uint8_t> BuildRegistData(std::span<const RegistValues> byPosition, std::span<const uint8_t> current);

// The chart columns of one position as fractions of the effective width: two front columns
// and two back columns. threePositionChart: the three-position chart of the two models;
// otherwise (or position out of 1..3) the one-position columns 1/6 and 5/6.
struct ChartColumns {
  std::array<int, 2> front;
  std::array<int, 2> back;
};
ChartColumns ChartColumnsFor(int position, bool threePositionChart, int effectiveWidth);

// Names of the debug files of a position: "Right", "Center", "Left" for positions 1, 2, 3
// of a three-position run, "" otherwise.
std::string_view ChartPositionName(int position, bool threePositions);

// Purpose code of the chart scan: 246, 247, 248 for positions 1, 2, 3 of the two models,
// else 0.
int32_t ChartPurposeCode(int position, bool threePositionModel);

// Whether a product name is one of the two models with the three-position chart.
bool IsThreePositionModel(std::string_view productName);

// Lines the back image lies behind the front, from the first 32-bit value of service page 0
// (micrometres; bit 4000h marks a negative value).
int BackSideLineOffset(uint32_t serviceValue, int resolution);

// ---- Double feed ------------------------------------------------------------------------

// (target - average) / 2, truncated toward zero.
int DfdRevision(int defaultTarget, int averageLevel);
// C x target / receive light in unsigned 32-bit arithmetic (the field keeps the low 16
// bits). The caller refuses a receive light of 0 before asking.
uint32_t DfdTarget(int coefficient, int defaultTarget, int defaultReceiveLight);
// Where the double-feed value sits in the READ 99h reply for this firmware revision:
// byte 3 before "0.13", byte 7 from "0.13" on.
size_t DfdValueOffset(std::string_view firmwareRevision);
// The big-endian 16-bit value at that offset; throws CCmdError when the reply is too short.
uint16_t DfdSensorValue(std::span<const uint8_t> reply, std::string_view firmwareRevision);

// ---- Scale rate -------------------------------------------------------------------------

// 1.0 in the scale rate's fixed point.
inline constexpr uint32_t kScaleRateOne = 32768;

// Lines between the second mark's top edge and the last mark's bottom edge of one profile:
// profileLength - bottomDistance - secondTop, as an unsigned value (a negative difference
// wraps, so the other profile wins the minimum).
uint32_t ScaleMeasuredLines(uint32_t profileLength, int bottomDistance, int secondTop);
// The known length over the measured one (lines at yResolution). 0 lines give a value
// that no range accepts.
double ScaleRatio(double knownMillimetres, uint32_t measuredLines, int yResolution);
bool ScaleRatioAccepted(double ratio, int scaleMaxPercent);
// ratio x 32768 truncated toward zero, low 16 bits.
uint16_t ScaleRateValue(double ratio);
// The decimal text of the INI value; text that is not a number reads as 0.
double ParseMillimetres(std::string_view text);
