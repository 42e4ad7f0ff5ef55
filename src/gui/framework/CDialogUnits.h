#pragma once
#include <QFont>
#include <QRect>

#include "gui/framework/DialogTemplate.h"

// Converts dialog units into pixels for one font: the horizontal base is the font's average
// width of the 52 Latin letters, the vertical base its line height. A dialog laid out in
// dialog units therefore grows and shrinks with its font, and texts keep fitting.
class CDialogUnits {
public:
  explicit CDialogUnits(const QFont& font);
  CDialogUnits(int baseX, int baseY);

  int X(int dialogUnits) const;
  int Y(int dialogUnits) const;
  QRect ToPixels(const DluRect& rect) const;

  int BaseX() const { return baseX_; }
  int BaseY() const { return baseY_; }

private:
  int baseX_;
  int baseY_;
};
