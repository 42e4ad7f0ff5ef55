/*
 * Declares the total-count dialog: the count edit's id, plus kIdSet, which reuses kIdOk for the
 * Set button.
 */
#pragma once
#include "gui/framework/CDialog.h"

// Changes the total page count.
class CSetCounterDlg : public CDialog {
public:
  static constexpr int kIdCount = 1139;
  static constexpr int kIdSet = kIdOk;

  CSetCounterDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
