#include "gui/framework/DialogQtFont.h"

#include <QFontDatabase>
#include <QString>

QFont MakeDialogFont(const DialogFontSpec& spec) {
  QString face = QString::fromStdString(spec.face).trimmed();
  QFont font;
  if (!face.isEmpty() && QFontDatabase::hasFamily(face)) {
    font.setFamily(face);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPointSize(spec.pointSize > 0 ? spec.pointSize : 8);
  return font;
}

QFont LocalizedDialogQFont() { return MakeDialogFont(LocalizedDialogFont()); }
