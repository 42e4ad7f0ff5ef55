#pragma once
#include <string>
#include <string_view>

// The font every dialog is built with, named by the translation of "MS Sans Serif/8": the
// face before the first '/', the point size after it.
struct DialogFontSpec {
  std::string face;
  int pointSize = 8;
};

// "Face/Size"; without a '/' (or without a usable size after it) the size is 8.
DialogFontSpec ParseDialogFont(std::string_view text);
// The dialog font for the current language.
DialogFontSpec LocalizedDialogFont();
