#include "gui/app/CAboutDlg.h"

#include <filesystem>

#include "platform/ProcessPaths.h"
#include "platform/Translate.h"

#ifndef KESTREL_VERSION
// The version shown when the build defines no KESTREL_VERSION.
#define KESTREL_VERSION "0.0.0"
#endif

DialogTemplate CAboutDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "100";
  t.caption = "About M410/400 Tool";
  t.cx = 230;
  t.cy = 70;
  t.controls = {
      {-1, ControlKind::Icon, "application", {11, 12, 20, 20}},
      {kIdTitle, ControlKind::Text, "Service Tool for KX-M410/400", {42, 12, 180, 9}, kNoPrefix},
      {kIdLegal, ControlKind::Text, "", {42, 26, 180, 18}, kNoPrefix},
      {kIdOk, ControlKind::DefaultButton, "OK", {172, 49, 50, 15}},
  };
  return t;
}

CAboutDlg::CAboutDlg() : CDialog(MakeTemplate()) {}

const char* CAboutDlg::FileVersion() { return KESTREL_VERSION; }

const char* CAboutDlg::LegalCopyright() {
  return "Copyright (C) Ostra Electronics Inc. All rights reserved.";
}

std::string CAboutDlg::LegalNoticeLine(std::string copyright) {
  for (const char* word : {"Copyright", "CopyRight", "COPYRIGHT"}) {
    std::string needle(word);
    for (size_t at = copyright.find(needle); at != std::string::npos; at = copyright.find(needle, at)) {
      copyright.erase(at, needle.size());
    }
  }
  size_t first = copyright.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = copyright.find_last_not_of(' ');
  return copyright.substr(first, last - first + 1);
}

bool CAboutDlg::OnInitDialog() {
  std::optional<std::filesystem::path> executable = ExecutablePath();
  std::error_code ignored;
  // The error code keeps exists() from throwing on a path it cannot query.
  if (executable && std::filesystem::exists(*executable, ignored)) {
    SetDlgItemText(kIdTitle, Template().Find(kIdTitle)->text + " " + FileVersion());
    SetDlgItemText(kIdLegal, LegalNoticeLine(LegalCopyright()));
  } else {
    MessageBox(Translate("Error, can not get version infomaton, cause garbled full path to application."));
  }
  // Runs after both texts are set, so it sees the filled-in title and legal line.
  LocalizeDialog();
  return true;
}
