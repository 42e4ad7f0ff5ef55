#pragma once
#include "gui/framework/CDialog.h"

// The maximum document length typed in millimetres; values outside the bounds are refused
// with "Invalid Parameter Error" and the dialog stays open.
class CLongSizeDlg : public CDialog {
public:
  static constexpr int kIdLength = 1150;
  static constexpr int kIdRange = 1159;

  CLongSizeDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
