#include "gui/framework/CDialogWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimerEvent>

#include "gui/framework/CDialog.h"
#include "gui/framework/CDialogMessageEvent.h"

CDialogWindow::CDialogWindow(CDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  qApp->installEventFilter(this);
}

CDialogWindow::~CDialogWindow() { qApp->removeEventFilter(this); }

bool CDialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Only keys meant for this window; a modal window above it gets its own keys.
  if (widget->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  int combined = key->key() | static_cast<int>(key->modifiers() & ~Qt::KeypadModifier);
  return owner_.DispatchAccelerator(combined);
}

void CDialogWindow::Finish(int result) { QDialog::done(result); }

// Every way of closing goes through the dialog's command handler, as the OK and Cancel
// commands do, so a dialog can refuse to close.
void CDialogWindow::accept() { owner_.DispatchCommand(kIdOk, kNotifyClicked); }
void CDialogWindow::reject() { owner_.DispatchClose(); }

bool CDialogWindow::event(QEvent* event) {
  if (event->type() == CDialogMessageEvent::EventType()) {
    auto* message = static_cast<CDialogMessageEvent*>(event);
    owner_.DispatchMessage(message->Message(), message->WParam(), message->LParam());
    return true;
  }
  return QDialog::event(event);
}

void CDialogWindow::keyPressEvent(QKeyEvent* event) {
  if (owner_.DispatchKey(event->key(), QApplication::focusWidget())) {
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      owner_.DispatchClose();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      owner_.HandleEnter(QApplication::focusWidget());
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CDialogWindow::closeEvent(QCloseEvent* event) {
  // The close box asks the dialog; the window only goes when the dialog ends itself.
  event->ignore();
  owner_.DispatchClose();
}

void CDialogWindow::timerEvent(QTimerEvent* event) { owner_.DispatchTimer(event->timerId()); }

void CDialogWindow::contextMenuEvent(QContextMenuEvent* event) {
  // Only the dialog's own background opens the window menu; controls keep theirs.
  if (childAt(event->pos()) == nullptr) {
    owner_.ShowSystemMenu(event->globalPos());
    event->accept();
    return;
  }
  QDialog::contextMenuEvent(event);
}
