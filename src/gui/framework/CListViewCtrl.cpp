/*
 * Wraps a QTableWidget as a report-style list view: each column has a left-aligned header item,
 * and each row gets one item per column. Every method checks for a null table first and then
 * answers -1, 0, false or an empty text. Indices are clamped when inserting and range-checked when
 * writing.
 */
#include "gui/framework/CListViewCtrl.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

namespace {
QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

void CListViewCtrl::SetGridLines(bool on) {
  if (table_) table_->setShowGrid(on);
}

bool CListViewCtrl::HasGridLines() const { return table_ && table_->showGrid(); }

int CListViewCtrl::InsertColumn(int index, std::string_view heading, int widthPixels) {
  if (!table_) return -1;
  int count = table_->columnCount();
  // Clamping makes a too-large index append: index 7 with 3 columns inserts at 3, and a negative
  // index inserts at 0.
  int column = std::clamp(index, 0, count);
  table_->insertColumn(column);
  auto* header = new QTableWidgetItem(ToQ(heading));
  header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->setHorizontalHeaderItem(column, header);
  table_->setColumnWidth(column, std::max(0, widthPixels));
  return column;
}

int CListViewCtrl::GetColumnCount() const { return table_ ? table_->columnCount() : 0; }

int CListViewCtrl::GetColumnWidth(int column) const {
  return table_ && column >= 0 && column < table_->columnCount() ? table_->columnWidth(column) : 0;
}

std::string CListViewCtrl::GetColumnHeading(int column) const {
  if (!table_) return {};
  QTableWidgetItem* item = table_->horizontalHeaderItem(column);
  return item ? item->text().toStdString() : std::string();
}

int CListViewCtrl::GetClientWidth() const {
  if (!table_) return 0;
  // The viewport's size is only final once the window is laid out; compute it from the
  // widget's own geometry so that columns can be sized in the initialisation.
  int frame = table_->frameWidth() * 2;
  // A scroll bar is subtracted only when it is already visible, using its size hint as its width.
  // For example, width 300, frame 1 and a visible 17-pixel bar give 300 - 2 - 17 = 281.
  int scrollBar = table_->verticalScrollBar()->isVisible()
                      ? table_->verticalScrollBar()->sizeHint().width()
                      : 0;
  return std::max(0, table_->width() - frame - scrollBar);
}

int CListViewCtrl::InsertItem(int row, std::string_view text) {
  if (!table_) return -1;
  int index = std::clamp(row, 0, table_->rowCount());
  table_->insertRow(index);
  for (int column = 0; column < table_->columnCount(); ++column) {
    // Every column gets an item, empty after column 0, so that SetItemText later finds an item to
    // update.
    table_->setItem(index, column, new QTableWidgetItem(column == 0 ? ToQ(text) : QString()));
  }
  return index;
}

bool CListViewCtrl::SetItemText(int row, int column, std::string_view text) {
  if (!table_ || row < 0 || row >= table_->rowCount() || column < 0 ||
      column >= table_->columnCount()) {
    return false;
  }
  QTableWidgetItem* item = table_->item(row, column);
  // A cell has no item when its column was inserted after the row, so one is created here.
  if (!item) {
    table_->setItem(row, column, new QTableWidgetItem(ToQ(text)));
  } else {
    item->setText(ToQ(text));
  }
  return true;
}

std::string CListViewCtrl::GetItemText(int row, int column) const {
  if (!table_) return {};
  // QTableWidget::item returns null for cells out of range, so no separate range check is needed.
  QTableWidgetItem* item = table_->item(row, column);
  return item ? item->text().toStdString() : std::string();
}

int CListViewCtrl::GetItemCount() const { return table_ ? table_->rowCount() : 0; }

void CListViewCtrl::DeleteAllItems() {
  if (table_) table_->setRowCount(0);
}

int CListViewCtrl::GetSelectedItem() const {
  if (!table_) return -1;
  QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  // With several selected ranges, this is the top row of the first range, which need not be the
  // lowest selected row.
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void CListViewCtrl::SelectItem(int row) {
  if (table_ && row >= 0 && row < table_->rowCount()) table_->selectRow(row);
}
