#pragma once
#include <string>
#include <vector>

#include "gui/framework/CDialog.h"

// Shown when none of the accepted devices could be opened: "&Rescan" (OK) tries again,
// any other way of closing ends the program.
class CConfig : public CDialog {
public:
  explicit CConfig(std::vector<std::string> deviceNames);
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;

private:
  std::vector<std::string> deviceNames_;
};
