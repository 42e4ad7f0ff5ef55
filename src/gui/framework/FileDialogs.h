#pragma once
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "app/Operator.h"

class QWidget;

// The name filters for a filter text written as "description|patterns|...||". Patterns
// match regardless of case, as the files' usual home would match them ("*.mot" also finds
// "A.MOT"), and "*.*" means every file. A description's own "(...)" is replaced by the
// patterns, e.g. "MOT File(*.MOT)|*.mot" gives "MOT File (*.mot *.MOT)".
QStringList ConvertFileFilter(std::string_view filter);

// The open or save dialog on the GUI thread; the chosen path, nullopt on Cancel.
std::optional<std::string> ShowFileDialog(QWidget* parent, const FileDialogRequest& request);
