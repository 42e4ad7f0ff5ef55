/*
 * Locates the build's two programs under the build's binary folder, and looks for an executable
 * either at a given path or by walking PATH the way a shell does.
 */
#include "support/Programs.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace testsupport {

std::string ToolBinary() { return std::string(KESTREL_BIN_DIR) + "/m410tool"; }
std::string SimBinary() { return std::string(KESTREL_BIN_DIR) + "/m410sim"; }

bool HaveProgram(const std::string& name) {
  // A name with a slash is taken as a path and checked as given, with no search of PATH.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

}  // namespace testsupport
