#pragma once
#include <string>
#include <string_view>

class QTableWidget;

// A report-style list view: columns with headings, rows of texts, optional grid lines.
class CListViewCtrl {
public:
  explicit CListViewCtrl(QTableWidget* table = nullptr) : table_(table) {}
  bool IsValid() const { return table_ != nullptr; }
  QTableWidget* Widget() const { return table_; }

  void SetGridLines(bool on);
  bool HasGridLines() const;
  // Inserts a column before index (appends past the end); returns its index, -1 on failure.
  int InsertColumn(int index, std::string_view heading, int widthPixels);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  std::string GetColumnHeading(int column) const;
  // The width available for the columns, without frame and scroll bar.
  int GetClientWidth() const;

  // Inserts a row before row (appends past the end) with text in column 0; returns its index.
  int InsertItem(int row, std::string_view text);
  bool SetItemText(int row, int column, std::string_view text);
  std::string GetItemText(int row, int column) const;
  int GetItemCount() const;
  void DeleteAllItems();
  int GetSelectedItem() const;  // -1 when none
  void SelectItem(int row);

private:
  QTableWidget* table_;
};
