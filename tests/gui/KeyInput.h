#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Key presses as the keyboard delivers them: to the focused widget, which passes what it
// does not use on to its dialog.
inline void PressKey(QWidget* widget, int key, const QString& text = {}) {
  widget->setFocus(Qt::OtherFocusReason);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

inline void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - u'0') : c.toUpper().unicode();
    if (c == u'.') key = Qt::Key_Period;
    PressKey(widget, key, QString(c));
  }
}
