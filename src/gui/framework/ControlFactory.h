#pragma once
#include <QString>

#include "gui/framework/DialogTemplate.h"

class QWidget;

// Builds the widget for one control of a template (without placing it). Radio groups,
// buddies and signal wiring are the dialog's business.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent);

class QLineEdit;

// Read-only edits look like the information fields they are, not like input fields.
void ApplyReadOnlyLook(QLineEdit* edit);

// A static's text without its '&' marks ("&&" stays one '&').
QString StripMnemonic(const QString& text);
