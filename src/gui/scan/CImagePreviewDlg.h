#pragma once
#include <string>

#include "gui/framework/CDialog.h"

// Shows a test image the tool has just saved, fitted into the window, with what the file
// holds (size, depth, resolution), so the engineer sees the result without another program.
class CImagePreviewDlg : public CDialog {
public:
  static constexpr int kIdPicture = 1050;
  static constexpr int kIdDetails = 1051;
  static constexpr int kIdClose = 1;
  // The longest side, in pixels, the preview reads from the file.
  static constexpr int kPreviewSide = 1600;

  explicit CImagePreviewDlg(std::string path);
  static DialogTemplate MakeTemplate();

  // After OnInitDialog: the details line, and whether the picture could be shown.
  bool Shown() const { return shown_; }

protected:
  bool OnInitDialog() override;

private:
  std::string path_;
  bool shown_ = false;
};
