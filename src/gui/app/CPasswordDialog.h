#pragma once
#include <string>

#include "gui/framework/CDialog.h"

// Asks for an access word. On OK the typed word is kept for the caller, who takes it only
// when the dialog ended with OK; it is never shown in the clear, logged or stored.
class CPasswordDialog : public CDialog {
public:
  static constexpr int kIdPassword = 1019;

  CPasswordDialog();
  ~CPasswordDialog() override;
  static DialogTemplate MakeTemplate();

  const std::string& GetPassword() const { return password_; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;

private:
  std::string password_;
};
