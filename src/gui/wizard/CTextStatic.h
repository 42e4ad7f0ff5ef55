#pragma once

class QWidget;

// The final page's verdict: large bold text on a transparent background, repainted with
// every new text.
class CTextStatic {
public:
  // Gives the static control its font: bold "MS UI Gothic", 36 points.
  static void Attach(QWidget* control);
  // After a new text: the control paints itself anew.
  static void Repaint(QWidget* control);
};
