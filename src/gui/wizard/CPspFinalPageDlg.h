#pragma once
#include <string>
#include <string_view>

#include "check/CCheckTemplatePropertyPage.h"

// The wizard's last page: no check of its own, only the verdict of all the others.
class CPspFinalPageDlg : public CCheckTemplatePropertyPage {
public:
  using CCheckTemplatePropertyPage::CCheckTemplatePropertyPage;

  // Left clear by the wizard: the two models have no ultrasonic check.
  void SetUltrasonic(bool on) { ultrasonic_ = on; }
  bool IsUltrasonic() const { return ultrasonic_; }

  // "Ver. <firmware>\n<model> OK!" (or " NG!").
  static std::string VerdictText(std::string_view firmwareVersion, std::string_view model, bool allPassed);

private:
  bool ultrasonic_ = false;
};
