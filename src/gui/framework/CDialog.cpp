/*
 * Turns a DialogTemplate into a fixed-size Qt dialog and runs it modally. DoModal builds the
 * widgets and the id-to-widget map, calls OnInitDialog, runs the event loop and then OnDestroy;
 * EndDialog records the result and closes the window. Widget signals, timers, posted messages,
 * keys and menu commands reach the virtual On handlers through Dispatch functions, which run each
 * handler inside Guarded. Each control keeps its text, with any '&', in a property used for
 * shortcuts, translation and reading label text back.
 */
#include "gui/framework/CDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <cstdio>
#include <exception>

#include "device/CCmdError.h"
#include "gui/framework/CDialogMessageEvent.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/CDialogWindow.h"
#include "gui/framework/CSpinWidget.h"
#include "gui/framework/ControlFactory.h"
#include "gui/framework/DialogQtFont.h"
#include "gui/framework/MessageBoxes.h"
#include "platform/Translate.h"

namespace {

// kRawTextProperty holds a control's text with its '&' intact; kDialogProperty holds the owning
// CDialog pointer for FromWindow.
const char* const kRawTextProperty = "kestrelRawText";
const char* const kDialogProperty = "kestrelDialog";

QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A null widget and other kinds, such as combo boxes, lists and progress bars, are left unchanged.
void SetWidgetText(QWidget* widget, const QString& value) {
  if (!widget) return;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);  // also clears the modified mark, as setting a text does
    // Putting the cursor at 0 shows the start of a text longer than the field.
    edit->setCursorPosition(0);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    multi->setPlainText(value);
    multi->document()->setModified(false);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Texts set by the program are shown as they are; only a template label with a buddy
    // uses its '&' as the mark of a shortcut.
    widget->setProperty(kRawTextProperty, value);
    label->setText(value);
  }
}

// Labels and group boxes never count, whatever their focus policy.
bool TakesFocus(const QWidget* widget) {
  return widget->focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel*>(widget) &&
         !qobject_cast<const QGroupBox*>(widget);
}

}  // namespace

// The poster exists from construction but only reaches a window once DoModal attaches it.
CDialog::CDialog(DialogTemplate dialogTemplate, QWidget* parent)
    : template_(std::move(dialogTemplate)), parent_(parent), poster_(CMessagePoster::Create()) {}

CDialog::~CDialog() {
  // A dialog is destroyed by the function that ran it, after DoModal has returned; the
  // window is already gone then. Stop any late poster all the same.
  poster_.Detach();
}

QDialog* CDialog::Window() const { return window_; }

// Reads back the pointer BuildWindow stored; a window without it gives nullptr.
CDialog* CDialog::FromWindow(QWidget* window) {
  if (!window) return nullptr;
  QVariant value = window->property(kDialogProperty);
  return value.isValid() ? static_cast<CDialog*>(value.value<void*>()) : nullptr;
}

// ---- Running --------------------------------------------------------------------------

int CDialog::DoModal() {
  // A second DoModal while the first still runs returns -1 at once.
  if (window_) return -1;  // already running
  // Without an explicit parent the active modal window is used, so a dialog opened from another
  // stays above it.
  QWidget* parent = parent_ ? parent_.data() : QApplication::activeModalWidget();
  auto window = std::make_unique<CDialogWindow>(*this, parent);
  window_ = window.get();
  ended_ = false;
  // Cancel is the result unless EndDialog sets another.
  result_ = kIdCancel;
  BuildWindow();
  poster_.Attach(window_);

  bool defaultFocus = true;
  // If OnInitDialog throws, Guarded shows the error and the default focus is still set.
  Guarded([&] { defaultFocus = OnInitDialog(); });
  if (defaultFocus) {
    // The first control that takes the focus, in template order, as the dialog manager does.
    for (const ControlTemplate& control : template_.controls) {
      QWidget* widget = GetDlgItem(control.id);
      // Read-only fields show information; the first control to work with gets the focus.
      auto* edit = qobject_cast<QLineEdit*>(widget);
      if (edit && edit->isReadOnly()) continue;
      if (widget && TakesFocus(widget) && widget->isEnabled() && !widget->isHidden()) {
        widget->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  // When OnInitDialog has already called EndDialog the event loop is skipped, so the window is
  // never shown.
  if (!ended_) window_->exec();

  // OnDestroy runs while the widgets still exist, so it can still read the controls.
  Guarded([&] { OnDestroy(); });
  // Timers, the poster and queued message events are cleared before the window is freed, and
  // window_ is nulled first so the Dispatch functions that check it ignore anything arriving
  // meanwhile.
  KillAllTimers();
  poster_.Detach();
  // Messages posted while the dialog was closing have nobody to go to.
  QCoreApplication::removePostedEvents(window_, CDialogMessageEvent::EventType());
  items_.clear();
  window_ = nullptr;
  window.reset();
  return result_;
}

// May be called before the loop starts, from OnInitDialog; ended_ then keeps DoModal from running
// the loop. Timers are killed at once, so no OnTimer follows the end.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (window_) {
    KillAllTimers();
    window_->Finish(result);
  }
}

void CDialog::BuildWindow() {
  QFont font = LocalizedDialogQFont();
  window_->setFont(font);
  window_->setProperty(kDialogProperty, QVariant::fromValue<void*>(this));
  window_->setObjectName(QString::fromStdString(template_.name));
  window_->setWindowTitle(ToQ(template_.caption));
  // Without systemMenu the window has a title bar but no close button.
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  if (template_.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  window_->setWindowFlags(flags);

  CDialogUnits units(font);
  // The fixed size is the template's dialog units converted with the same font the widgets use.
  window_->setFixedSize(units.X(template_.cx), units.Y(template_.cy));

  QButtonGroup* radioGroup = nullptr;
  std::vector<QLabel*> mnemonicLabels;
  std::vector<std::pair<CSpinWidget*, int>> spins;
  std::vector<QWidget*> groupBoxes;

  for (const ControlTemplate& control : template_.controls) {
    QWidget* widget = CreateControlWidget(control, window_);
    widget->setGeometry(units.ToPixels(control.rect));
    widget->setProperty(kRawTextProperty, ToQ(control.text));
    // Controls with id -1 are not registered, so GetDlgItem cannot find them; of two controls with
    // the same id, the later one is kept.
    if (control.id != -1) {
      widget->setObjectName(QStringLiteral("id%1").arg(control.id));
      items_[control.id] = widget;
    }
    int id = control.id;

    // Consecutive radio buttons share one exclusive group; kGroupStart, or any other control
    // between them, starts a new one. Example: radio, radio, text, radio gives a group of two and
    // a group of one.
    if (control.kind == ControlKind::RadioButton) {
      if (!radioGroup || (control.style & kGroupStart)) {
        radioGroup = new QButtonGroup(window_);
        radioGroup->setExclusive(true);
      }
      radioGroup->addButton(static_cast<QAbstractButton*>(widget));
    } else {
      radioGroup = nullptr;
    }

    // Buttons, edits, combo boxes and lists report through DispatchCommand to OnCommand; tables,
    // sliders and spins report through DispatchNotify to OnNotify.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(button, &QAbstractButton::clicked, window_,
                       [this, id] { DispatchCommand(id, kNotifyClicked); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QObject::connect(edit, &QLineEdit::textChanged, window_,
                       [this, id] { DispatchCommand(id, kNotifyEditChange); });
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
      QObject::connect(multi, &QPlainTextEdit::textChanged, window_,
                       [this, id] { DispatchCommand(id, kNotifyEditChange); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // activated fires only for a choice made by the user, not for SetCurSel.
      QObject::connect(combo, &QComboBox::activated, window_,
                       [this, id] { DispatchCommand(id, kNotifySelEndOk); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      QObject::connect(list, &QListWidget::itemSelectionChanged, window_,
                       [this, id] { DispatchCommand(id, kNotifySelEndOk); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, window_,
                       [this, id] { DispatchCommand(id, kNotifyDoubleClick); });
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      QObject::connect(table, &QTableWidget::itemSelectionChanged, window_,
                       [this, id] { DispatchNotify(id, kNotifyItemChanged); });
      QObject::connect(table, &QTableWidget::cellDoubleClicked, window_,
                       [this, id] { DispatchNotify(id, kNotifyDoubleClick); });
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
      QObject::connect(slider, &QSlider::valueChanged, window_,
                       [this, id] { DispatchNotify(id, kNotifyScroll); });
    } else if (auto* spin = dynamic_cast<CSpinWidget*>(widget)) {
      spin->SetStepHandler([this, id] { DispatchNotify(id, kNotifyDeltaPos); });
      // Buddies are resolved after the loop because the buddy control may come later in the
      // template.
      spins.emplace_back(spin, control.buddy);
    }

    if (control.kind == ControlKind::GroupBox) groupBoxes.push_back(widget);
    // Only Text controls that contain an '&' and lack kNoPrefix can get a shortcut.
    if (auto* label = qobject_cast<QLabel*>(widget);
        label && control.kind == ControlKind::Text && !(control.style & kNoPrefix) &&
        control.text.find('&') != std::string::npos) {
      mnemonicLabels.push_back(label);
    }
    if (control.kind != ControlKind::Icon) SetWidgetText(widget, ToQ(control.text));
    if (control.style & kHidden) widget->hide();
    if (control.style & kDisabled) widget->setEnabled(false);
  }

  // A label's '&' letter moves the focus to the control after it, as on the platform the
  // templates come from; without such a control the mark is dropped from the text.
  for (QLabel* label : mnemonicLabels) {
    // The buddy is the first control after the label that takes the focus, in child order, which
    // is creation and so template order.
    QWidget* next = nullptr;
    bool seen = false;
    for (QObject* child : window_->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget) continue;
      if (widget == label) {
        seen = true;
        continue;
      }
      if (seen && TakesFocus(widget)) {
        next = widget;
        break;
      }
    }
    // The label still shows its raw text as SetWidgetText set it; it is now replaced with or
    // without its '&'.
    QString raw = label->property(kRawTextProperty).toString();
    if (next) {
      label->setBuddy(next);
      label->setText(raw);
    } else {
      label->setText(StripMnemonic(raw));
    }
  }
  for (auto& [spin, buddyId] : spins) {
    // A buddy id that is missing or is not a line edit gives the spin a null buddy.
    spin->SetBuddy(qobject_cast<QLineEdit*>(GetDlgItem(buddyId)));
  }
  // Group boxes are drawn behind the controls they frame.
  for (QWidget* group : groupBoxes) group->lower();

}

// ---- Controls ---------------------------------------------------------------------------

QWidget* CDialog::GetDlgItem(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

// Returns the id of the item that is the widget or contains it, such as the inner part of a
// composite control; 0 when none does.
int CDialog::IdOf(const QWidget* widget) const {
  for (const auto& [id, item] : items_) {
    if (item == widget || (widget && item->isAncestorOf(widget))) return id;
  }
  return 0;
}

// Labels and other kinds read back the raw text property: for a label that is the text as set, '&'
// included, not the shown text.
std::string CDialog::GetDlgItemText(int id) const {
  QWidget* widget = GetDlgItem(id);
  if (!widget) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->toPlainText().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title().toStdString();
  return widget->property(kRawTextProperty).toString().toStdString();
}

void CDialog::SetDlgItemText(int id, std::string_view text) {
  SetWidgetText(GetDlgItem(id), ToQ(text));
}

// The text is trimmed and read in base 10: " 42 " gives 42, while "", "4x" and out-of-range values
// give nullopt.
std::optional<long long> CDialog::GetDlgItemInt(int id) const {
  QString text = QString::fromStdString(GetDlgItemText(id)).trimmed();
  bool ok = false;
  long long value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

void CDialog::SetDlgItemInt(int id, long long value) { SetDlgItemText(id, std::to_string(value)); }

void CDialog::ShowItem(int id, bool show) {
  if (QWidget* widget = GetDlgItem(id)) widget->setVisible(show);
}

void CDialog::EnableItem(int id, bool enable) {
  if (QWidget* widget = GetDlgItem(id)) widget->setEnabled(enable);
}

// isHidden is used rather than isVisible, so the answer does not depend on the window being shown
// yet.
bool CDialog::IsItemVisible(int id) const {
  QWidget* widget = GetDlgItem(id);
  return widget && !widget->isHidden();
}

bool CDialog::IsItemEnabled(int id) const {
  QWidget* widget = GetDlgItem(id);
  return widget && widget->isEnabled();
}

// Ids that are not buttons, and buttons that cannot be checked, are ignored.
void CDialog::CheckItem(int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
    if (!button->isCheckable()) return;
    QButtonGroup* group = button->group();
    // Clearing the checked button of an exclusive group needs the group's consent.
    if (group && !checked && button->isChecked()) group->setExclusive(false);
    button->setChecked(checked);
    // Exclusivity is restored afterwards, so unchecking the checked radio button of a group leaves
    // none checked.
    if (group && !checked) group->setExclusive(true);
  }
}

bool CDialog::IsItemChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
  return button && button->isCheckable() && button->isChecked();
}

// Ids between first and last that do not exist are skipped; checkId need not lie in the range.
void CDialog::CheckRadioButton(int first, int last, int checkId) {
  for (int id = first; id <= last; ++id) {
    if (id != checkId) CheckItem(id, false);
  }
  CheckItem(checkId, true);
}

// Only edits track changes; SetWidgetText clears the mark, so a text set by the program does not
// count.
bool CDialog::IsItemModified(int id) const {
  QWidget* widget = GetDlgItem(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->isModified();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->document()->isModified();
  return false;
}

void CDialog::SetItemModified(int id, bool modified) {
  QWidget* widget = GetDlgItem(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setModified(modified);
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->document()->setModified(modified);
}

void CDialog::SetItemReadOnly(int id, bool readOnly) {
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
  if (!edit) return;
  edit->setReadOnly(readOnly);
  ApplyReadOnlyLook(edit);
}

void CDialog::SetItemPicture(int id, const QPixmap& picture) {
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id))) label->setPixmap(picture);
}

void CDialog::SetFocusItem(int id) {
  if (QWidget* widget = GetDlgItem(id)) widget->setFocus(Qt::OtherFocusReason);
}

// click() emits clicked, so the command reaches OnCommand as a user's click would; a hidden or
// disabled button is refused with false.
bool CDialog::ClickItem(int id) {
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
  if (!button || button->isHidden() || !button->isEnabled()) return false;
  button->click();
  return true;
}

// A missing id, or a control of another kind, gives a wrapper around nullptr.
CListViewCtrl CDialog::ListView(int id) const {
  return CListViewCtrl(qobject_cast<QTableWidget*>(GetDlgItem(id)));
}
CComboBoxCtrl CDialog::ComboBox(int id) const {
  return CComboBoxCtrl(qobject_cast<QComboBox*>(GetDlgItem(id)));
}
CProgressCtrl CDialog::Progress(int id) const {
  return CProgressCtrl(qobject_cast<QProgressBar*>(GetDlgItem(id)));
}
CSpinCtrl CDialog::Spin(int id) const { return CSpinCtrl(dynamic_cast<CSpinWidget*>(GetDlgItem(id))); }
CTrackBarCtrl CDialog::TrackBar(int id) const {
  return CTrackBarCtrl(qobject_cast<QSlider*>(GetDlgItem(id)));
}

// ---- Window -----------------------------------------------------------------------------

std::string CDialog::GetCaption() const {
  // Before DoModal, or after it has returned, the template caption is reported.
  return window_ ? window_->windowTitle().toStdString() : template_.caption;
}

void CDialog::SetCaption(std::string_view caption) {
  if (window_) window_->setWindowTitle(ToQ(caption));
}

// Only the window's direct children are visited, and each text goes through Translate once per
// call.
void CDialog::LocalizeDialog() {
  if (!window_) return;
  std::string caption = GetCaption();
  if (!caption.empty()) SetCaption(Translate(caption));
  for (QObject* child : window_->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    // Lists, combo boxes and pictures have no text of their own to translate.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (!button->text().isEmpty()) {
        button->setText(QString::fromStdString(Translate(button->text().toStdString())));
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      if (!group->title().isEmpty()) {
        group->setTitle(QString::fromStdString(Translate(group->title().toStdString())));
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      if (!edit->text().isEmpty()) {
        // setText clears the modified mark, so the mark is saved and put back.
        bool modified = edit->isModified();
        edit->setText(QString::fromStdString(Translate(edit->text().toStdString())));
        edit->setModified(modified);
      }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      QString raw = label->property(kRawTextProperty).toString();
      if (raw.isEmpty()) continue;
      QString translated = QString::fromStdString(Translate(raw.toStdString()));
      label->setProperty(kRawTextProperty, translated);
      // The '&' stays as a shortcut only on a label that got a buddy in BuildWindow; otherwise it
      // is stripped from the translated text.
      label->setText(label->buddy() || !raw.contains(u'&') ? translated : StripMnemonic(translated));
    }
  }
}

// ---- Timers, messages, commands ------------------------------------------------------------

void CDialog::SetTimer(int id, int intervalMs) {
  // Does nothing without a window. Setting an id again restarts it with the new interval, a
  // negative interval runs as 0, and an id Qt could not start is not recorded.
  if (!window_) return;
  KillTimer(id);
  int qtId = window_->startTimer(std::max(0, intervalMs));
  if (qtId != 0) timers_[id] = qtId;
}

void CDialog::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (window_) window_->killTimer(it->second);
  timers_.erase(it);
}

bool CDialog::HasTimer(int id) const { return timers_.count(id) != 0; }

void CDialog::KillAllTimers() {
  for (const auto& [id, qtId] : timers_) {
    if (window_) window_->killTimer(qtId);
  }
  timers_.clear();
}

// Returns what the poster reports; once DoModal has detached it, the message reaches no dialog.
bool CDialog::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  return poster_.Post(message, wParam, lParam);
}

// Runs OnCommand at once, not through the event queue.
void CDialog::SendCommand(int id, int code) { DispatchCommand(id, code); }

void CDialog::AddAccelerator(int qtKey, int commandId) {
  accelerators_.emplace_back(qtKey, commandId);
}

// For a key registered twice the first entry wins; the command arrives as a click.
bool CDialog::DispatchAccelerator(int combinedKey) {
  for (const auto& [key, command] : accelerators_) {
    if (key == combinedKey) {
      DispatchCommand(command, kNotifyClicked);
      return true;
    }
  }
  return false;
}

void CDialog::AppendSystemMenu(std::string_view text, int commandId) {
  systemMenu_.emplace_back(std::string(text), commandId);
}

// The menu is built anew on each call; an empty text becomes a separator.
void CDialog::ShowSystemMenu(const QPoint& globalPos) {
  if (systemMenu_.empty() || !window_) return;
  QMenu menu(window_);
  for (const auto& [text, id] : systemMenu_) {
    if (text.empty()) {
      menu.addSeparator();
      continue;
    }
    int command = id;
    menu.addAction(ToQ(text), window_, [this, command] { DispatchSysCommand(command); });
  }
  menu.exec(globalPos);
}

int CDialog::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  return ShowMessageBox(window_, std::string(text), std::string(caption), flags);
}

template <class Handler>
void CDialog::Guarded(Handler&& handler) {
  // Handlers run from the event loop: an escaping exception would end the program, so an
  // error nobody caught is shown, and the dialog goes on.
  try {
    handler();
  } catch (const CCmdError& error) {
    // A CCmdError shows its own error text without the error icon; other std::exception types show
    // what() with it.
    MessageBox(error.GetErrorText(), "", kMbOk | kMbTopmost);
  } catch (const std::exception& error) {
    MessageBox(error.what(), "", kMbOk | kMbIconError | kMbTopmost);
  }
}

void CDialog::DispatchCommand(int id, int code) {
  if (!window_) return;
  Guarded([&] { OnCommand(id, code); });
}

void CDialog::DispatchClose() {
  if (!window_) return;
  Guarded([&] { OnCloseRequest(); });
}

void CDialog::DispatchNotify(int id, int code) {
  if (!window_) return;
  Guarded([&] { OnNotify(id, code); });
}

// Maps Qt's timer id back to the dialog's own id; an id not in timers_ is dropped.
void CDialog::DispatchTimer(int qtTimerId) {
  for (const auto& [id, qtId] : timers_) {
    if (qtId == qtTimerId) {
      int ourId = id;
      Guarded([&] { OnTimer(ourId); });
      return;
    }
  }
}

void CDialog::DispatchMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (!window_) return;
  Guarded([&] { OnMessage(message, wParam, lParam); });
}

void CDialog::DispatchSysCommand(int id) {
  if (!window_) return;
  Guarded([&] { OnSysCommand(id); });
}

bool CDialog::DispatchKey(int qtKey, QWidget* focus) {
  bool swallowed = false;
  // OnKeyDown gets the id of the item holding the focus, 0 outside any item; true means the key
  // was used.
  Guarded([&] { swallowed = OnKeyDown(qtKey, IdOf(focus)); });
  return swallowed;
}

void CDialog::HandleEnter(QWidget* focus) {
  // Enter presses the focused button, else the default button, else it is the OK command.
  if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
    button->click();
    return;
  }
  // The first enabled, visible DefaultButton in template order is pressed.
  for (const ControlTemplate& control : template_.controls) {
    if (control.kind != ControlKind::DefaultButton) continue;
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(control.id));
    if (button && button->isEnabled() && !button->isHidden()) {
      button->click();
      return;
    }
  }
  // Without such a button the OK command reaches OnCommand as a click.
  DispatchCommand(kIdOk, kNotifyClicked);
}

// ---- Default handlers -----------------------------------------------------------------------

bool CDialog::OnInitDialog() { return true; }

void CDialog::OnCommand(int id, int code) {
  // Only clicks are acted on; other ids and codes are left to derived dialogs.
  if (code != kNotifyClicked) return;
  if (id == kIdOk) OnOK();
  if (id == kIdCancel) OnCancel();
}

void CDialog::OnOK() { EndDialog(kIdOk); }
// A close request becomes a Cancel click through OnCommand, so an OnCommand override sees it too.
void CDialog::OnCloseRequest() { OnCommand(kIdCancel, kNotifyClicked); }
void CDialog::OnCancel() { EndDialog(kIdCancel); }
void CDialog::OnNotify(int, int) {}
void CDialog::OnTimer(int) {}
bool CDialog::OnMessage(unsigned, uintptr_t, intptr_t) { return false; }
void CDialog::OnSysCommand(int) {}
bool CDialog::OnKeyDown(int, int) { return false; }
void CDialog::OnDestroy() {}
