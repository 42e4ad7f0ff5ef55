/*
 * Converts "description|patterns|...||" filter text into Qt name filters and runs Qt's own file
 * dialog built from a FileDialogRequest. ConvertFileFilter takes the fields two at a time, widens
 * each pattern to its lower- and upper-case variants and rebuilds the description's parenthesis.
 * ShowFileDialog feeds those filters to the dialog together with the title, suffix, folder and
 * initial file, then returns the first selected path.
 */
#include "gui/framework/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/Translate.h"

namespace {

// "*.*" and "*" both become "*". Any other pattern is kept as written, then its lower and upper
// case are added without duplicates, so "*.Mot" gives "*.Mot *.mot *.MOT".
QStringList PatternVariants(const QString& pattern) {
  if (pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*")) return {QStringLiteral("*")};
  QStringList variants{pattern};
  for (const QString& variant : {pattern.toLower(), pattern.toUpper()}) {
    if (!variants.contains(variant)) variants << variant;
  }
  return variants;
}

// A trailing "(...)" group is dropped, so "MOT File(*.MOT)" gives "MOT File". An opening
// parenthesis at position 0 is kept, so "(all)" stays whole.
QString DescriptionWithoutPatterns(QString description) {
  description = description.trimmed();
  if (description.endsWith(u')')) {
    qsizetype open = description.lastIndexOf(u'(');
    if (open > 0) description = description.left(open).trimmed();
  }
  return description;
}

}  // namespace

QStringList ConvertFileFilter(std::string_view filter) {
  QStringList parts =
      QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(u'|');
  QStringList result;
  // A last odd field without a partner is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& patterns = parts[i + 1];
    // An empty field where a description belongs is the end mark ("||"): nothing after it
    // counts.
    if (description.isEmpty()) break;
    QStringList all;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
      for (const QString& variant : PatternVariants(pattern.trimmed())) {
        // Duplicates across one entry's patterns are dropped: "*.mot;*.MOT" gives "*.mot *.MOT".
        if (!all.contains(variant)) all << variant;
      }
    }
    // A description without patterns offers nothing to choose.
    if (all.isEmpty()) continue;
    result << DescriptionWithoutPatterns(description) + QStringLiteral(" (") +
                  all.join(u' ') + u')';
  }
  return result;
}

std::optional<std::string> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
  // Without a parent, the dialog sits on the active modal widget, if there is one.
  if (!parent) parent = QApplication::activeModalWidget();
  QFileDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("KestrelFileDialog"));
  // Qt's own dialog: the same on every desktop and drivable in tests.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(Translate(request.title)));
  QStringList filters = ConvertFileFilter(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExtension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  }
  if (!request.initialFolder.empty()) {
    dialog.setDirectory(QString::fromStdString(request.initialFolder));
  }
  // An initial file with a folder part moves the dialog there, overriding initialFolder. A bare
  // name or "./name" keeps the folder and only preselects the name.
  if (!request.initialFile.empty()) {
    QFileInfo initial(QString::fromStdString(request.initialFile));
    if (!initial.path().isEmpty() && initial.path() != QStringLiteral(".")) {
      dialog.setDirectory(initial.absolutePath());
    }
    dialog.selectFile(initial.fileName());
  }
  // Cancel, the close box and an empty selection all give nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}
