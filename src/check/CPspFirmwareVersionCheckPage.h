#pragma once
#include <string>

#include "check/CCheckTemplatePropertyPage.h"

// Compares each firmware part's version with the one the settings file expects.
class CPspFirmwareVersionCheckPage : public CCheckTemplatePropertyPage {
public:
  using CCheckTemplatePropertyPage::CCheckTemplatePropertyPage;
  std::string PageName() const override { return "Firmware Version Check"; }
  bool AdvanceWhenDone() const override { return true; }
  int Check() override;

  // The double-feed sub-board's part is left out unless set (the wizard leaves it clear).
  void SetIncludeDfd(bool include) { includeDfd_ = include; }
  // The report of the last check.
  std::string Report() const;

private:
  bool includeDfd_ = false;
  mutable std::mutex reportMutex_;
  std::string report_;
};
