/*
 * Gives a verdict control a large bold font and no painted background, and asks it to repaint
 * after its text changes; both calls ignore a null control.
 */
#include "gui/wizard/CTextStatic.h"

#include <QFont>
#include <QString>
#include <QWidget>

void CTextStatic::Attach(QWidget* control) {
  if (control == nullptr) return;
  QFont font(QStringLiteral("MS UI Gothic"));
  font.setPointSize(36);
  font.setWeight(QFont::Bold);
  font.setStyleHint(QFont::SansSerif);
  control->setFont(font);
  control->setAttribute(Qt::WA_TranslucentBackground);
  control->setAutoFillBackground(false);
}

void CTextStatic::Repaint(QWidget* control) {
  if (control != nullptr) control->update();
}
