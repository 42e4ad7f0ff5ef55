#pragma once
#include <string>

#include "app/Operator.h"

class QWidget;

// A message box on the GUI thread: buttons, icon, default button and "stays on top" from
// the MessageBoxFlags; text and caption are translated first. The box is owned by parent,
// or else by the dialog that is open, so it appears above it. Returns a DialogResult.
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                   unsigned flags);
