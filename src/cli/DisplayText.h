#pragma once
#include <string>
#include <string_view>

// A text from the device as it may go to a terminal: control characters (which could
// move the cursor or change the terminal's state) become '?'; trailing zero bytes and
// blanks are dropped.
std::string DisplayText(std::string_view text);
