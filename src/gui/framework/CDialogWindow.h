#pragma once
#include <QDialog>

class CDialog;

// The Qt window of a CDialog: it hands keys, timers, private messages, closing and the
// window menu to its dialog's handlers.
class CDialogWindow : public QDialog {
public:
  CDialogWindow(CDialog& owner, QWidget* parent);
  ~CDialogWindow() override;
  CDialog& Owner() const { return owner_; }

  // Ends the modal loop (the dialog's EndDialog).
  void Finish(int result);

  void accept() override;
  void reject() override;

  // Accelerator keys are looked at before the control with the focus sees them.
  bool eventFilter(QObject* watched, QEvent* event) override;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  CDialog& owner_;
};
