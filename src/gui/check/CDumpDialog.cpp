/*
 * Shows a hexadecimal listing of scanner memory, read from the address typed in the dialog, and
 * opens the save dialog for a range. OnInitDialog restores the remembered size and start address,
 * sets a fixed-pitch font, lets the window grow and loads the listing at once. Each Load reads no
 * more than the transfer limit and remembers the address only after a read succeeds. A
 * ResizeWatcher passes the window's resize events to OnSizeChanged, and OnDestroy removes it and
 * writes both remembered values back.
 */
#include "gui/check/CDumpDialog.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QResizeEvent>
#include <QWidget>

#include "app/HexField.h"
#include "app/KdvArchiveStore.h"
#include "app/MemoryDumpText.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/check/CDumpSaveDlg.h"
#include "scanner/CScanner.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/ScannerMemoryAccess.h"

namespace {

// Hands the window's size changes to the dialog.
class ResizeWatcher : public QObject {
public:
  explicit ResizeWatcher(CDumpDialog& dialog) : dialog_(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* resize = static_cast<QResizeEvent*>(event);
      // The first resize has an invalid old size, so no change is applied until the window has a
      // real size to grow from.
      if (resize->oldSize().isValid()) dialog_.OnSizeChanged(resize->oldSize(), resize->size());
    }
    return QObject::eventFilter(watched, event);
  }

private:
  CDumpDialog& dialog_;
};

}  // namespace

DialogTemplate CDumpDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "Memory Dump";
  t.caption = "Memory Dump";
  t.cx = 330;
  t.cy = 220;
  t.controls = {
      {-1, ControlKind::Text, "Address :", {7, 9, 34, 9}},
      {kIdAddress, ControlKind::Edit, "", {42, 7, 70, 13}},
      {-1, ControlKind::Text, "h", {114, 9, 6, 9}},
      {kIdLoad, ControlKind::DefaultButton, "&Load", {126, 6, 50, 15}},
      {kIdSave, ControlKind::PushButton, "&Save", {182, 6, 50, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {273, 6, 50, 15}},
      {kIdDump, ControlKind::Edit, "", {7, 27, 316, 186}, kMultiLine | kReadOnly},
  };
  return t;
}

CDumpDialog::CDumpDialog() : CDialog(MakeTemplate()) {}

CDumpDialog::~CDumpDialog() = default;

bool CDumpDialog::OnInitDialog() {
  // The byte count is never typed in this dialog; a stored value of zero or less makes every Load
  // clear the listing.
  LoadArchiveLong(size_, profile::kDumpMemorySize);
  LoadArchiveString(startAddress_, profile::kDumpStartAddress);
  LocalizeDialog();
  SetDlgItemText(kIdAddress, startAddress_.GetValue());
  if (QWidget* dump = GetDlgItem(kIdDump)) {
    QFont font(QStringLiteral("FixedSys"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(14);
    // Where that face is missing, the system's own fixed-pitch face keeps the columns.
    if (!QFontInfo(font).fixedPitch()) {
      const int points = font.pointSize();
      font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      font.setPointSize(points);
    }
    dump->setFont(font);
  }
  if (QDialog* window = Window()) {
    // The listing is the reason to make the window larger.
    window->setMinimumSize(window->size());
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setSizeGripEnabled(true);
    // The watcher refers back to this dialog, so it is owned here and taken off the window in
    // OnDestroy.
    resizeWatcher_ = std::make_unique<ResizeWatcher>(*this);
    window->installEventFilter(resizeWatcher_.get());
  }
  Load();
  return true;
}

void CDumpDialog::OnSizeChanged(QSize from, QSize to) {
  QWidget* dump = GetDlgItem(kIdDump);
  if (!dump) return;
  const QSize delta = to - from;
  // Example: the window grows from 500x300 to 600x340 pixels, so the listing grows by 100x40.
  dump->resize(dump->width() + delta.width(), dump->height() + delta.height());
}

void CDumpDialog::Load() {
  const std::string addressText = GetDlgItemText(kIdAddress);
  const std::optional<uint32_t> address = ParseHexField(addressText);
  const int32_t size = size_.GetValue();
  if (!address || size <= 0) {
    SetDlgItemText(kIdDump, "");
    return;
  }
  // Example: a stored size above CScanner::kMaxTransferLength reads only that many bytes.
  const size_t length = std::min<size_t>(static_cast<size_t>(size), CScanner::kMaxTransferLength);
  CByteArray bytes(length);
  // When the read fails, the guard returns false and the old listing and remembered address stay.
  if (!SwallowCommandErrors([&] { ReadMemoryBlock(GetScanner(), *address, bytes); })) return;
  SetDlgItemText(kIdDump, FormatMemoryDump(bytes.Bytes()));
  // The typed text is remembered, not the parsed number, so it comes back exactly as entered.
  startAddress_ = addressText;
}

void CDumpDialog::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdLoad:
      Load();
      break;
    case kIdSave: {
      CDumpSaveDlg save;
      save.DoModal();
      break;
    }
    case kIdClose:
    case kIdCancel:
      EndDialog(kIdCancel);
      break;
    default:
      break;
  }
}

void CDumpDialog::OnDestroy() {
  // The watcher must leave the window's filter list before the unique_ptr destroys it.
  if (QDialog* window = Window(); window && resizeWatcher_) window->removeEventFilter(resizeWatcher_.get());
  StoreArchiveLong(size_);
  StoreArchiveString(startAddress_);
}
