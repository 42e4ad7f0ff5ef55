#pragma once
#include <string_view>

class CDialog;

// Functions of the menu whose dialogs are not part of this version of the tool yet say so
// in a message box (captioned with the function's name) instead of doing nothing.
void ShowNotAvailable(CDialog& owner, std::string_view functionName);

// "&Registration Adjustment..." -> "Registration Adjustment".
std::string FunctionNameFromButtonText(std::string_view text);
