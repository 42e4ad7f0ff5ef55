#pragma once
#include "gui/framework/CDialog.h"

// "Temp Descriptor ID": an identifier of at most eight characters. The bench only shows
// it; nothing is sent with it.
class CTempDescriptorIDDlg : public CDialog {
public:
  static constexpr int kIdText = 1166;
  static constexpr int kMaxLength = 8;

  CTempDescriptorIDDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
};
