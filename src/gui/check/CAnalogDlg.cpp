/*
 * Hosts two analog pages in one frame and shows the one chosen in the combo box. The CAnalogPoller
 * started at init only posts kMessageRefresh from its callback. The handler, on the dialog's side,
 * then passes the poller's last block to the current page. OnDestroy stops and releases the
 * poller.
 */
#include "gui/check/CAnalogDlg.h"

#include <QDialog>

#include "check/CAnalogPoller.h"
#include "gui/app/AppAccess.h"
#include "gui/check/CAnalogPage.h"
#include "gui/check/CAnalogRegistDlg.h"
#include "gui/check/CAnalogUSSExDlg.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CAnalogDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Analog";
  t.caption = "Analog";
  t.cx = 244;
  t.cy = 168;
  t.controls = {
      {kIdPageCombo, ControlKind::ComboBox, "", {7, 7, 100, 60}},
      {kIdPageFrame, ControlKind::Frame, "", {7, 24, 230, 120}},
      {kIdClose, ControlKind::PushButton, "&Close", {187, 149, 50, 14}},
  };
  return t;
}

CAnalogDlg::CAnalogDlg() : CDialog(MakeTemplate()) {}

CAnalogDlg::~CAnalogDlg() = default;

CAnalogPage* CAnalogDlg::Page(size_t index) const {
  return index < pages_.size() ? pages_[index].get() : nullptr;
}

// Combo entries and pages are appended in the same order, so the combo's selected index is the
// page index that SelectPage expects.
void CAnalogDlg::AddPage(std::unique_ptr<CAnalogPage> page, const char* text) {
  ComboBox(kIdPageCombo).AddString(Translate(text));
  page->Create(Window(), GetDlgItem(kIdPageFrame)->geometry().topLeft());
  page->Show(false);
  page->Enable(false);
  pages_.push_back(std::move(page));
}

bool CAnalogDlg::OnInitDialog() {
  LocalizeDialog();
  pages_.clear();
  current_ = nullptr;
  refreshes_ = 0;
  AddPage(std::make_unique<CAnalogUSSExDlg>(), "USS");
  AddPage(std::make_unique<CAnalogRegistDlg>(), "Regist Sensor");
  ComboBox(kIdPageCombo).SetCurSel(0);
  SelectPage(0);
  poller_ = std::make_unique<CAnalogPoller>(GetScanner());
  // The callback captures only the poster, not this, so the poller never calls into the dialog
  // directly. All page work waits for the posted message.
  poller_->Start([poster = GetPoster()] { poster.Post(kMessageRefresh); });
  return true;
}

void CAnalogDlg::SelectPage(int index) {
  CAnalogPage* chosen = Page(static_cast<size_t>(index));
  // An index past the end, such as -1 from an empty selection, which becomes a huge size_t, or the
  // page already shown changes nothing.
  if (!chosen || chosen == current_) return;
  if (current_) {
    current_->Enable(false);
    current_->Show(false);
  }
  chosen->Enable(true);
  chosen->Show(true);
  current_ = chosen;
}

void CAnalogDlg::OnCommand(int id, int code) {
  if (id == kIdPageCombo) {
    if (code == kNotifySelEndOk) SelectPage(ComboBox(kIdPageCombo).GetCurSel());
    return;
  }
  // Close, Cancel and OK all end the dialog with kIdCancel.
  if (code == kNotifyClicked && (id == kIdClose || id == kIdCancel || id == kIdOk)) EndDialog(kIdCancel);
}

bool CAnalogDlg::OnMessage(unsigned message, uintptr_t, intptr_t) {
  if (message != kMessageRefresh) return false;
  // A refresh that arrives with no current page, or after OnDestroy has released the poller, is
  // consumed without effect.
  if (!current_ || !poller_) return true;
  poller_->WithLastBlock([this](const std::vector<uint8_t>& block) { current_->Refresh(block.data(), block.size()); });
  // refreshes_ counts every refresh message handled while a page and the poller exist.
  ++refreshes_;
  return true;
}

void CAnalogDlg::OnDestroy() {
  if (!poller_) return;
  // The poller is stopped with kStopWait before it is released.
  poller_->Stop(CAnalogPoller::kStopWait);
  poller_.reset();
}

// Shows the monitor modally and returns once it is closed.
void RunAnalogMonitor() {
  CAnalogDlg dialog;
  dialog.DoModal();
}
