#pragma once
#include "gui/framework/CDialog.h"

// Switches the scanner's sleep mode on (sleep time 10000) or off (0).
class CSetSleepModeDlg : public CDialog {
public:
  static constexpr int kIdOn = 1209;
  static constexpr int kIdOff = 1210;

  CSetSleepModeDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
