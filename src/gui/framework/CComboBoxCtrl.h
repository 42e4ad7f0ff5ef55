#pragma once
#include <QPixmap>
#include <string>
#include <string_view>

class QComboBox;

// A drop-down list; entries of an image combo box also carry a picture.
class CComboBoxCtrl {
public:
  explicit CComboBoxCtrl(QComboBox* combo = nullptr) : combo_(combo) {}
  bool IsValid() const { return combo_ != nullptr; }
  QComboBox* Widget() const { return combo_; }

  // Returns the new entry's index, -1 on failure.
  int AddString(std::string_view text);
  int AddItem(std::string_view text, const QPixmap& image);
  void SetImageSize(int width, int height);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;  // -1 when nothing is selected
  // Selects the entry (-1 clears the selection); false when the index is out of range.
  bool SetCurSel(int index);
  std::string GetItemText(int index) const;

private:
  QComboBox* combo_;
};
