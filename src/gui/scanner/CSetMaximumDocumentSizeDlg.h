#pragma once
#include "gui/framework/CDialog.h"

// Chooses the maximum document length: the lower bound (355.6 mm) or the upper (1000 mm).
class CSetMaximumDocumentSizeDlg : public CDialog {
public:
  static constexpr int kIdLower = 1184;
  static constexpr int kIdUpper = 1185;
  static constexpr int kIdLowerText = 1144;
  static constexpr int kIdUpperText = 1183;

  CSetMaximumDocumentSizeDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
