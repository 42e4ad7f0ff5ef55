#pragma once
#include <QFont>

#include "app/DialogFont.h"

// The Qt font for a dialog font name. Faces this system does not have (the Windows dialog
// faces above all) become the platform's sans-serif face at the same point size.
QFont MakeDialogFont(const DialogFontSpec& wanted);
// The font of every dialog: the translation of "MS Sans Serif/8".
QFont LocalizedDialogQFont();
