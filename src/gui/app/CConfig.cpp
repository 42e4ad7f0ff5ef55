/*
 * Builds the no-device dialog from a fixed template. When it opens, it lists the accepted device
 * names in text 1003, one per line, with any leading "STI\" prefix removed. The result of DoModal
 * decides what the caller does next: OK asks for a rescan.
 */
#include "gui/app/CConfig.h"

#include "app/AppNames.h"
#include "platform/Translate.h"

DialogTemplate CConfig::MakeTemplate() {
  DialogTemplate t;
  t.name = "Config";
  t.caption = std::string(kApplicationName);
  t.cx = 220;
  t.cy = 104;
  t.controls = {
      {-1, ControlKind::Icon, "warning", {10, 10, 20, 20}},
      {1001, ControlKind::Text, "No Devices Found.", {40, 12, 172, 10}},
      {1002, ControlKind::Text, "Supported scanners:", {40, 28, 172, 10}},
      {1003, ControlKind::Text, "", {48, 40, 164, 30}, kNoPrefix},
      {kIdOk, ControlKind::DefaultButton, "&Rescan", {106, 80, 50, 15}},
      {kIdCancel, ControlKind::PushButton, "&Close", {160, 80, 50, 15}},
  };
  return t;
}

CConfig::CConfig(std::vector<std::string> deviceNames)
    : CDialog(MakeTemplate()), deviceNames_(std::move(deviceNames)) {}

bool CConfig::OnInitDialog() {
  LocalizeDialog();
  std::string list;
  for (const std::string& name : deviceNames_) {
    // "STI\OSTRA KX-M410 USB" reads as "OSTRA KX-M410 USB" to a person.
    std::string shown = name.rfind("STI\\", 0) == 0 ? name.substr(4) : name;
    // The newline goes only between entries, so there is none at the end. An empty name list
    // leaves the text empty.
    list += (list.empty() ? "" : "\n") + shown;
  }
  SetDlgItemText(1003, list);
  return true;
}
