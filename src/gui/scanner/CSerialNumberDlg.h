#pragma once
#include <string>

#include "gui/framework/CDialog.h"

// Shows and sets the serial number of service page 0 (at most 16 characters).
class CSerialNumberDlg : public CDialog {
public:
  static constexpr int kIdSerial = 1280;
  static constexpr int kIdSet = kIdOk;

  CSerialNumberDlg();
  static DialogTemplate MakeTemplate();
  const std::string& GetSerialNumber() const { return serial_; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;

private:
  std::string serial_;
};
