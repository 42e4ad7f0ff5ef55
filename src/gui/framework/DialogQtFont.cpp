/*
 * Builds a dialog QFont from a face name and point size, falling back to the system general font
 * with a sans-serif hint when the face is blank or not installed.
 */
#include "gui/framework/DialogQtFont.h"

#include <QFontDatabase>
#include <QString>

QFont MakeDialogFont(const DialogFontSpec& wanted) {
  QString face = QString::fromStdString(wanted.face).trimmed();
  QFont font;
  if (!face.isEmpty() && QFontDatabase::hasFamily(face)) {
    font.setFamily(face);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
  }
  // A point size of zero or below becomes 8.
  font.setPointSize(wanted.pointSize > 0 ? wanted.pointSize : 8);
  return font;
}

QFont LocalizedDialogQFont() { return MakeDialogFont(LocalizedDialogFont()); }
