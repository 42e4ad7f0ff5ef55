#pragma once
#include <string>

// The options every m410tool command takes.
struct GlobalOptions {
  std::string simulateModel;  // empty: no built-in virtual scanner
  std::string simStatePath;
  std::string deviceName;
  std::string deviceDir;
  std::string iniPath;
  std::string keyFile;
  bool json = false;
};
