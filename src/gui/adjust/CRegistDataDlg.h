#pragma once
#include "gui/framework/CDialog.h"

// The registration data of the three positions as the scanner holds it, in millimetres
// and dots; display only.
class CRegistDataDlg : public CDialog {
public:
  // Rows left, middle, right; on then off.
  static constexpr int kIdFirstValue = 1400;
  static constexpr int kIdOffset = 1406;
  static constexpr int kIdClose = 1;

  CRegistDataDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
};
