#pragma once
#include "app/Operator.h"

// Stands in while no front end has installed an operator (library use, early start-up):
// nobody can be asked, so every question takes its most cautious answer (Cancel where the
// question offers it, otherwise No, Abort or OK), no file is chosen, and the texts go to
// standard error so that they are not lost.
class COperatorFallback : public COperator {
public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ProgressText(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

  // The answer given to a question with these flags.
  static int CautiousAnswer(unsigned flags);
};
