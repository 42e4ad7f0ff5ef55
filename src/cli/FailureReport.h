#pragma once
#include <ostream>

// Turns the exception being handled into the tool's exit code and writes its text to err:
// command errors give their error text, transport and other failures their message (exit
// 1); usage errors exit 2. Call only inside a catch block.
int ReportCurrentException(std::ostream& err);
