#pragma once
#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Operator.h"
#include "gui/framework/CComboBoxCtrl.h"
#include "gui/framework/CListViewCtrl.h"
#include "gui/framework/CMessagePoster.h"
#include "gui/framework/CProgressCtrl.h"
#include "gui/framework/CSpinCtrl.h"
#include "gui/framework/CTrackBarCtrl.h"
#include "gui/framework/ControlNotify.h"
#include "gui/framework/DialogTemplate.h"

class QDialog;
class QPoint;
class QWidget;
class CDialogWindow;

// A modal dialog built from its template. Subclasses override the handlers and reach their
// controls by id, so the dialog logic reads like the procedure it implements:
//
//   bool OnInitDialog() override { SetDlgItemText(1139, ...); return true; }
//   void OnCommand(int id, int code) override { if (id == 1321) ...; else CDialog::OnCommand(id, code); }
//
// DoModal creates the window, calls OnInitDialog and runs the modal loop until EndDialog;
// afterwards the window is destroyed and messages still posted to it are dropped, so the
// same object may be shown again. Everything but PostMessage belongs to the GUI thread.
class CDialog {
public:
  explicit CDialog(DialogTemplate dialogTemplate, QWidget* parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog; returns the value given to EndDialog (kIdCancel when closed otherwise).
  int DoModal();
  void EndDialog(int result);
  bool IsOpen() const { return window_ != nullptr; }

  // ---- Controls by id ----------------------------------------------------------------
  QWidget* GetDlgItem(int id) const;
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, std::string_view text);
  // The number in a control's text; nullopt when the text is not a number.
  std::optional<long long> GetDlgItemInt(int id) const;
  void SetDlgItemInt(int id, long long value);
  void ShowItem(int id, bool show);
  void EnableItem(int id, bool enable);
  bool IsItemVisible(int id) const;  // shown by the dialog (the window itself may be hidden)
  bool IsItemEnabled(int id) const;
  void CheckItem(int id, bool checked);
  bool IsItemChecked(int id) const;
  // Checks checkId and clears the other radio buttons with ids first..last.
  void CheckRadioButton(int first, int last, int checkId);
  // Edits: whether the user changed the text since it was last set.
  bool IsItemModified(int id) const;
  void SetItemModified(int id, bool modified);
  // Edits: whether the user may change the text (a read-only edit also looks like one).
  void SetItemReadOnly(int id, bool readOnly);
  void SetItemPicture(int id, const QPixmap& picture);
  void SetFocusItem(int id);
  // What a click by the user does: only a visible, enabled button is pressed. True when it was.
  bool ClickItem(int id);

  // Handles for the richer controls; a handle for a wrong id or kind is empty (IsValid()
  // false) and ignores every call.
  CListViewCtrl ListView(int id) const;
  CComboBoxCtrl ComboBox(int id) const;
  CProgressCtrl Progress(int id) const;
  CSpinCtrl Spin(int id) const;
  CTrackBarCtrl TrackBar(int id) const;

  // ---- Window ------------------------------------------------------------------------
  std::string GetCaption() const;
  void SetCaption(std::string_view caption);
  // Translates the caption and every non-empty control text (the English text is the key).
  void LocalizeDialog();
  const DialogTemplate& Template() const { return template_; }
  QDialog* Window() const;
  // The dialog whose window this is, if any.
  static CDialog* FromWindow(QWidget* window);

  // ---- Timers and messages -----------------------------------------------------------
  // Starts (or restarts) the timer with this id; OnTimer(id) runs every interval.
  void SetTimer(int id, int intervalMs);
  void KillTimer(int id);
  bool HasTimer(int id) const;
  // Thread-safe; false when the window does not exist (the message is then dropped).
  bool PostMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
  // A copy for worker threads; safe to use after the dialog has closed.
  CMessagePoster GetPoster() const { return poster_; }
  // Runs the command handler as a click or menu choice would.
  void SendCommand(int id, int code = kNotifyClicked);

  // Keys that run a command, like an accelerator table (e.g. Qt::Key_F1 -> 1029; modifiers
  // may be or-ed into the key).
  void AddAccelerator(int qtKey, int commandId);
  // An entry of the window's own menu (opened from the dialog's background); the choice
  // arrives in OnSysCommand. An empty text adds a separator.
  void AppendSystemMenu(std::string_view text, int commandId);

  // A message box owned by this dialog; text and caption are translated.
  int MessageBox(std::string_view text, std::string_view caption = {}, unsigned flags = kMbOk);

protected:
  // The window exists and its controls are built. Return true to let the first control
  // take the focus; false when the handler set the focus itself.
  virtual bool OnInitDialog();
  // Buttons (code kNotifyClicked), edit changes, selection ends, accelerators and the
  // system menu's commands. The default ends the dialog for OK (1) and Cancel (2).
  virtual void OnCommand(int id, int code);
  virtual void OnOK();
  virtual void OnCancel();
  // The close box or Escape. The default is the Cancel command (2), as on the platform the
  // templates come from; a dialog whose id 2 is an ordinary button closes differently.
  virtual void OnCloseRequest();
  // List views, spin controls and track bars report here.
  virtual void OnNotify(int id, int code);
  virtual void OnTimer(int id);
  // Private messages; return true when handled.
  virtual bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
  virtual void OnSysCommand(int id);
  // A key pressed in the dialog, with the id of the control that has the focus (0 when
  // none has an id). Return true to swallow it.
  virtual bool OnKeyDown(int qtKey, int focusId);
  // The modal loop has ended; the controls still exist.
  virtual void OnDestroy();

private:
  friend class CDialogWindow;

  void BuildWindow();
  void DispatchCommand(int id, int code);
  void DispatchClose();
  void DispatchNotify(int id, int code);
  void DispatchTimer(int qtTimerId);
  void DispatchMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
  void DispatchSysCommand(int id);
  bool DispatchAccelerator(int combinedKey);
  bool DispatchKey(int qtKey, QWidget* focus);
  void HandleEnter(QWidget* focus);
  void ShowSystemMenu(const QPoint& globalPos);
  int IdOf(const QWidget* widget) const;
  template <class Handler>
  void Guarded(Handler&& handler);
  void KillAllTimers();

  DialogTemplate template_;
  QPointer<QWidget> parent_;
  CDialogWindow* window_ = nullptr;
  std::map<int, QWidget*> items_;
  std::map<int, int> timers_;  // our id -> Qt timer id
  std::vector<std::pair<int, int>> accelerators_;
  std::vector<std::pair<std::string, int>> systemMenu_;
  CMessagePoster poster_;
  int result_ = kIdCancel;
  bool ended_ = false;
};
