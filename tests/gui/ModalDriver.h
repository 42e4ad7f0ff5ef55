#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CDialog;
class QMessageBox;
class QFileDialog;

// Drives the modal windows a test opens, one expected window after another, from the
// event loop of whatever modal loop is running: each step waits until its kind of window
// is the active modal one and then runs its action (which may open further modals). Other
// modals are waited out. A script that has not finished in time fails the test, and from
// then on every modal is closed, so a broken test ends instead of hanging.
class ModalDriver {
public:
  explicit ModalDriver(int timeoutMs = 60000);
  ~ModalDriver();

  // A CDialog built from the template with this name.
  ModalDriver& OnDialog(std::string templateName, std::function<void(CDialog&)> action);
  ModalDriver& OnMessageBox(std::function<void(QMessageBox&)> action);
  ModalDriver& OnFileDialog(std::function<void(QFileDialog&)> action);

  bool Finished() const { return steps_.empty(); }
  // Texts of the message boxes the script handled, in order.
  const std::vector<std::string>& MessageTexts() const { return messageTexts_; }

  // Helpers for actions.
  static void Press(QMessageBox& box, int standardButton);
  static std::string TextOf(const QMessageBox& box);

private:
  enum class Kind { Dialog, MessageBox, FileDialog };
  struct Step {
    Kind kind;
    std::string templateName;
    std::function<void(QWidget*)> action;
  };
  static bool Matches(const Step& step, QWidget* modal);
  void Poll();
  std::string Describe(QWidget* modal) const;
  static void CloseModal(QWidget* modal);

  std::deque<Step> steps_;
  QTimer poller_;
  QPointer<QWidget> busy_;
  int elapsedMs_ = 0;
  int timeoutMs_;
  bool timedOut_ = false;
  std::vector<std::string> messageTexts_;
};
