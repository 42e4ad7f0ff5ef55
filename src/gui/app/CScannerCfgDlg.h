#pragma once
#include "gui/framework/CDialog.h"

// The scanner configuration dialog: a list of configuration items with Get and Set. The
// scanner offers no configuration items for these models, so the list stays empty and
// Get and Set have nothing to do.
class CScannerCfgDlg : public CDialog {
public:
  static constexpr int kIdItems = 1234;
  static constexpr int kIdValue = 1020;
  static constexpr int kIdGet = 3;
  static constexpr int kIdSet = 2;  // the template's own numbering
  static constexpr int kIdClose = 8;

  CScannerCfgDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnCloseRequest() override;
};
