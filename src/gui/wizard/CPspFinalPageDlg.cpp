/*
 * Builds the verdict: firmware "1.0", model "M" and all passed give "Ver. 1.0\nM OK!".
 */
#include "gui/wizard/CPspFinalPageDlg.h"

std::string CPspFinalPageDlg::VerdictText(std::string_view firmwareVersion, std::string_view model,
                                          bool allPassed) {
  std::string text = "Ver. ";
  text += firmwareVersion;
  text += "\n";
  text += model;
  text += allPassed ? " OK!" : " NG!";
  return text;
}
