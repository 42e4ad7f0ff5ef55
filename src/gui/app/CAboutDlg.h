#pragma once
#include "gui/framework/CDialog.h"

// The program's version and legal notice.
class CAboutDlg : public CDialog {
public:
  static constexpr int kIdTitle = 1111;
  static constexpr int kIdLegal = 1307;

  CAboutDlg();
  static DialogTemplate MakeTemplate();

  // The program's version ("FileVersion") and legal notice ("LegalCopyright").
  static const char* FileVersion();
  static const char* LegalCopyright();
  // The notice as the box shows it: every "Copyright", "CopyRight" and "COPYRIGHT"
  // removed and blanks trimmed at both ends.
  static std::string LegalNoticeLine(std::string copyright);

protected:
  bool OnInitDialog() override;
};
