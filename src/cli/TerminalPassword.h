#pragma once
#include <optional>
#include <string>

// True when the file descriptor is a terminal.
bool IsTerminal(int fd);

// Asks for the access word on the terminal of standard input, with the prompt on standard
// error and echo switched off while it is typed (also restored when the program is
// interrupted meanwhile). nullopt at the end of input (Ctrl-D), which cancels like the
// password dialog's Cancel.
std::optional<std::string> AskPasswordOnTerminal();
