/*
 * Scripts the answers to modal windows from a 10 ms QTimer that keeps firing inside whatever modal
 * loop is running. Each tick looks at the active modal widget. If the front step matches it, the
 * step is popped and its action is run on a zero-delay timer owned by that window. busy_ keeps the
 * same window from being handled twice while its action is pending. Once the tick count passes the
 * timeout, one failure is reported and each later tick closes the open modal.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "gui/framework/CDialog.h"

namespace {
constexpr int kPollMs = 10;
}

ModalDriver::ModalDriver(int timeoutMs) : timeoutMs_(timeoutMs) {
  poller_.setInterval(kPollMs);
  QObject::connect(&poller_, &QTimer::timeout, [this] { Poll(); });
  poller_.start();
}

ModalDriver::~ModalDriver() {
  poller_.stop();
  // When a timeout has already been reported, the steps left are part of that failure and are not
  // reported a second time.
  if (!steps_.empty() && !timedOut_) {
    ADD_FAILURE() << "modal script ended with " << steps_.size() << " step(s) not reached";
  }
}

ModalDriver& ModalDriver::OnDialog(std::string templateName, std::function<void(CDialog&)> action) {
  steps_.push_back({Kind::Dialog, std::move(templateName), [action](QWidget* window) {
                      // Matches has already checked that this window is a CDialog with the
                      // expected template name, so FromWindow does not return null here.
                      action(*CDialog::FromWindow(window));
                    }});
  return *this;
}

ModalDriver& ModalDriver::OnMessageBox(std::function<void(QMessageBox&)> action) {
  steps_.push_back({Kind::MessageBox, {}, [action](QWidget* window) {
                      action(*static_cast<QMessageBox*>(window));
                    }});
  return *this;
}

ModalDriver& ModalDriver::OnFileDialog(std::function<void(QFileDialog&)> action) {
  steps_.push_back({Kind::FileDialog, {}, [action](QWidget* window) {
                      action(*static_cast<QFileDialog*>(window));
                    }});
  return *this;
}

void ModalDriver::Press(QMessageBox& box, int standardButton) {
  QAbstractButton* button = box.button(static_cast<QMessageBox::StandardButton>(standardButton));
  ASSERT_NE(button, nullptr) << "the message box has no such button: " << TextOf(box);
  button->click();
}

std::string ModalDriver::TextOf(const QMessageBox& box) { return box.text().toStdString(); }

std::string ModalDriver::Describe(QWidget* modal) const {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) return "message box \"" + TextOf(*box) + "\"";
  if (CDialog* dialog = CDialog::FromWindow(modal)) return "dialog " + dialog->Template().name;
  if (qobject_cast<QFileDialog*>(modal)) return "file dialog";
  return "window " + modal->windowTitle().toStdString();
}

void ModalDriver::CloseModal(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    QAbstractButton* escape = box->escapeButton();
    if (escape) {
      escape->click();
    } else if (!box->buttons().isEmpty()) {
      // A box without an escape button is answered with its first button, so it still closes.
      box->buttons().first()->click();
    }
  } else if (CDialog* dialog = CDialog::FromWindow(modal)) {
    // Ending with kIdCancel makes the dialog's DoModal return as if the user had cancelled.
    dialog->EndDialog(kIdCancel);
  } else if (auto* other = qobject_cast<QDialog*>(modal)) {
    other->done(QDialog::Rejected);
  }
}

bool ModalDriver::Matches(const Step& step, QWidget* modal) {
  switch (step.kind) {
    case Kind::Dialog: {
      CDialog* dialog = CDialog::FromWindow(modal);
      return dialog && dialog->Template().name == step.templateName;
    }
    case Kind::MessageBox:
      return qobject_cast<QMessageBox*>(modal) != nullptr;
    case Kind::FileDialog:
      return qobject_cast<QFileDialog*>(modal) != nullptr;
  }
  return false;
}

void ModalDriver::Poll() {
  // Time is counted in poll ticks, not measured. Each tick adds 10, so the default 60000 means
  // 6000 ticks, however late the timer actually fires.
  elapsedMs_ += kPollMs;
  QWidget* modal = QApplication::activeModalWidget();
  // Once another window is active, the handled one no longer blocks. A later step may then match a
  // window of the same kind, such as the same dialog shown again after a message box closes.
  if (busy_ && modal != busy_) busy_ = nullptr;
  if (elapsedMs_ > timeoutMs_) {
    if (!timedOut_) {
      timedOut_ = true;
      ADD_FAILURE() << "modal script timed out with " << steps_.size()
                    << " step(s) left; open: " << (modal ? Describe(modal) : "nothing");
    }
    // Close whatever is still open, so that the test ends.
    if (modal) CloseModal(modal);
    return;
  }
  // Other modals (a wait dialog on the way, the dialog under test itself) are waited out.
  if (!modal || modal == busy_ || steps_.empty() || !Matches(steps_.front(), modal)) return;

  if (auto* box = qobject_cast<QMessageBox*>(modal)) messageTexts_.push_back(TextOf(*box));
  std::function<void(QWidget*)> action = steps_.front().action;
  steps_.pop_front();
  busy_ = modal;
  QPointer<QWidget> target = modal;
  // The action runs from its own timer: if it opens a nested modal loop, this poller keeps
  // running inside it.
  QTimer::singleShot(0, modal, [action, target] {
    if (target) action(target);
  });
}
