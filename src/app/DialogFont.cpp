/*
 * Splits the translated dialog-font text into a face and a point size.
 */
#include "app/DialogFont.h"

#include <cstdlib>

#include "platform/Translate.h"

DialogFontSpec ParseDialogFont(std::string_view text) {
  DialogFontSpec font;
  size_t slash = text.find('/');
  font.face = std::string(text.substr(0, slash));
  if (slash != std::string_view::npos) {
    std::string size(text.substr(slash + 1));
    long points = std::strtol(size.c_str(), nullptr, 10);
    // A size of nothing or zero would leave the dialog unreadable.
    if (points > 0 && points < 100) font.pointSize = static_cast<int>(points);
  }
  return font;
}

DialogFontSpec LocalizedDialogFont() { return ParseDialogFont(Translate("MS Sans Serif/8")); }
