#pragma once
#include <cstdint>
#include <string>

#include "gui/framework/CDialog.h"

// "Imprinter Regist": where the imprinter starts printing, from the leading and from the
// trailing edge of the sheet, in millimetres (kept by the scanner as 600-dpi dots).
class CImprinterResistDlg : public CDialog {
public:
  static constexpr int kIdLeading = 1126;
  static constexpr int kIdTrail = 1127;
  static constexpr int kIdSet = 1128;
  static constexpr int kIdTest = 1129;
  static constexpr int kIdClose = 2;

  CImprinterResistDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;

private:
  void ReadFromScanner();
  void Set();

  int16_t leading_ = 0;
  int16_t trail_ = 0;
  std::string shownLeading_;
  std::string shownTrail_;
};
