#pragma once
#include <optional>
#include <string>
#include <vector>

// Starts the capture application of the next station on the line and waits for it.

// The scanning driver name the capture application is given, from the scanner's INQUIRY
// reply: its product field (16 characters from byte 8) without blanks and hyphens, with
// ".pxn"; nothing when the reply is shorter than 24 characters.
std::optional<std::string> DriverNameFromInquiry(const std::string& inquiry);
// The program and its arguments: the capture application whose name ends with "Lumox3" (in
// any case) gets "/ISISDriverName:<name>"; any other program is started without arguments.
std::vector<std::string> ApplicationCommand(const std::string& path, const std::string& inquiry);
// Runs the program (no shell) and waits for it to end; its exit code, or -1 when it could
// not be started.
int RunApplicationAndWait(const std::vector<std::string>& command);
