#pragma once
#include <string>

namespace testsupport {

// The programs of this build.
std::string ToolBinary();
std::string SimBinary();
// Whether an executable of that name is on the PATH (or is that path).
bool HaveProgram(const std::string& name);
// The Python with Pillow: Debian's /usr/bin/python3 when there, else "python3".
std::string Python();

}  // namespace testsupport
