#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "gui/framework/CDialog.h"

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

// Replaces the text of a dialog's edit the way a person does: select all, delete, type.
inline void Retype(CDialog& dialog, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  PressKey(edit, Qt::Key_Delete);
  TypeText(edit, text);
}
