/*
 * Shows a modal QMessageBox described by MessageBoxFlags and maps the clicked standard button back
 * to a DialogResult. ButtonsFor and IconFor decode the button and icon bit groups. ShowMessageBox
 * adds the buttons in order, picks the default button by position and the Escape button by result,
 * runs the box and translates the answer.
 */
#include "gui/framework/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/Translate.h"

namespace {

// Pairs a Qt standard button with the result code returned when it is clicked.
struct ButtonChoice {
  QMessageBox::StandardButton button;
  int result;
};

// Button values outside the listed combinations, plain OK among them, give a single OK button.
std::vector<ButtonChoice> ButtonsFor(unsigned flags) {
  switch (flags & kMbButtonsMask) {
    case kMbOkCancel:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, kIdAbort},
              {QMessageBox::Retry, kIdRetry},
              {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel:
      return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

// Absent or unlisted icon bits show no icon.
QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & kMbIconMask) {
    case kMbIconError:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconWarning:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                   unsigned flags) {
  // Falls back to the active modal widget, then to the active window; if both are null, the box
  // has no parent.
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("KestrelMessageBox"));
  box.setWindowTitle(QString::fromStdString(Translate(caption)));
  box.setText(QString::fromStdString(Translate(text)));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconFor(flags));
  if (flags & kMbTopmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

  std::vector<ButtonChoice> choices = ButtonsFor(flags);
  for (const ButtonChoice& choice : choices) box.addButton(choice.button);
  size_t defaultIndex = 0;
  // The default is chosen by position: Button2 on a Yes/No box gives No, and Button3 on a
  // two-button box falls back to the first button.
  if ((flags & kMbDefaultMask) == kMbDefaultButton2) defaultIndex = 1;
  if ((flags & kMbDefaultMask) == kMbDefaultButton3) defaultIndex = 2;
  if (defaultIndex >= choices.size()) defaultIndex = 0;
  box.setDefaultButton(choices[defaultIndex].button);
  // Escape answers Cancel where there is one, otherwise the only button (an OK box).
  for (const ButtonChoice& choice : choices) {
    if (choice.result == kIdCancel) box.setEscapeButton(choice.button);
  }
  // Abort/Retry/Ignore has neither Cancel nor a single button, so its Escape button stays unset.
  if (choices.size() == 1) box.setEscapeButton(choices[0].button);

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const ButtonChoice& choice : choices) {
    // Compares the clicked button with the widget QMessageBox created for each standard button.
    if (clicked && clicked == box.button(choice.button)) return choice.result;
  }
  // Closed without a button: what Escape would have answered.
  for (const ButtonChoice& choice : choices) {
    if (choice.result == kIdCancel) return kIdCancel;
  }
  return choices.size() == 1 ? choices[0].result : kIdCancel;
}
