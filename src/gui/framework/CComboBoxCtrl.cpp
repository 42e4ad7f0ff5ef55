/*
 * Wraps a QComboBox pointer that may be null; with null, every call does nothing and returns -1,
 * 0, false or an empty string. Indices are Qt's, counted from 0, with -1 meaning no selection.
 */
#include "gui/framework/CComboBoxCtrl.h"

#include <QComboBox>
#include <QIcon>

namespace {
// The size is passed on explicitly because a string_view need not end in a null character.
QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

// addItem appends, so the new entry's index is count - 1.
int CComboBoxCtrl::AddString(std::string_view text) {
  if (!combo_) return -1;
  combo_->addItem(ToQ(text));
  return combo_->count() - 1;
}

int CComboBoxCtrl::AddItem(std::string_view text, const QPixmap& image) {
  if (!combo_) return -1;
  combo_->addItem(QIcon(image), ToQ(text));
  return combo_->count() - 1;
}

void CComboBoxCtrl::SetImageSize(int width, int height) {
  if (combo_) combo_->setIconSize(QSize(width, height));
}

void CComboBoxCtrl::ResetContent() {
  if (combo_) combo_->clear();
}

int CComboBoxCtrl::GetCount() const { return combo_ ? combo_->count() : 0; }

int CComboBoxCtrl::GetCurSel() const { return combo_ ? combo_->currentIndex() : -1; }

// -1 is accepted and clears the selection; negative values below it and indices from count up are
// refused.
bool CComboBoxCtrl::SetCurSel(int index) {
  if (!combo_ || index < -1 || index >= combo_->count()) return false;
  combo_->setCurrentIndex(index);
  return true;
}

std::string CComboBoxCtrl::GetItemText(int index) const {
  if (!combo_ || index < 0 || index >= combo_->count()) return {};
  return combo_->itemText(index).toStdString();
}
