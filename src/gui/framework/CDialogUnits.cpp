#include "gui/framework/CDialogUnits.h"

#include <QFontMetrics>
#include <algorithm>

namespace {
// value * numerator / denominator, rounded half away from zero.
int MulDivRound(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

CDialogUnits::CDialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average over 26 letter pairs, rounded: a width of 2.5 letters per pair gives 3.
  baseX_ = std::max(1, (letters / 26 + 1) / 2);
  baseY_ = std::max(1, metrics.height());
}

CDialogUnits::CDialogUnits(int baseX, int baseY)
    : baseX_(std::max(1, baseX)), baseY_(std::max(1, baseY)) {}

int CDialogUnits::X(int dialogUnits) const { return MulDivRound(dialogUnits, baseX_, 4); }
int CDialogUnits::Y(int dialogUnits) const { return MulDivRound(dialogUnits, baseY_, 8); }

QRect CDialogUnits::ToPixels(const DluRect& rect) const {
  // Both corners are converted, so adjacent controls share their edges exactly.
  int left = X(rect.x);
  int top = Y(rect.y);
  return QRect(left, top, X(rect.x + rect.cx) - left, Y(rect.y + rect.cy) - top);
}
