#pragma once
#include "app/CKdvArchiveString.h"
#include "gui/framework/CDialog.h"

// "Restore": saves a range of the scanner's memory (the end address not included),
// unchanged, to a raw data file chosen by the user. Addresses may be given in either order.
class CDumpSaveDlg : public CDialog {
public:
  static constexpr int kIdStart = 1129;
  static constexpr int kIdSave = 1130;
  static constexpr int kIdEnd = 1131;
  static constexpr const char* kFileFilter = "Dat File(*.DAT)|*.Dat|All Files(*.*)|*.*||";
  static constexpr const char* kInvalidParam = "Invalid param";

  CDumpSaveDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;

private:
  void Save();

  CKdvArchiveString startAddress_;
  CKdvArchiveString endAddress_;
  CKdvArchiveString initialDir_;
};
