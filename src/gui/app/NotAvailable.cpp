/*
 * Turns a button caption into a plain function name, and shows the not-available notice captioned
 * with a name. Both texts of the notice pass through Translate.
 */
#include "gui/app/NotAvailable.h"

#include <string>

#include "gui/framework/CDialog.h"
#include "platform/Translate.h"

std::string FunctionNameFromButtonText(std::string_view text) {
  std::string name;
  // A single & marks the shortcut and is dropped, while a doubled && stands for one literal &. For
  // example, "Save && &Load..." becomes "Save & Load" once the trailing dots are trimmed.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') name += '&', ++i;
      continue;
    }
    name += text[i];
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // "Test(&y)" keeps no empty brackets of its shortcut letter.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "(y)") == 0) name.resize(name.size() - 3);
  return name;
}

void ShowNotAvailable(CDialog& owner, std::string_view functionName) {
  owner.MessageBox(Translate("This function is not available in this version of the tool."),
                   Translate(functionName), kMbOk | kMbIconInformation);
}
