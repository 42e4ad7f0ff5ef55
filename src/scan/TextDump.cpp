/*
 * Writes and reads the shading reference text files, one decimal integer per line.
 */
#include "scan/TextDump.h"

#include <fstream>

#include <fmt/format.h>

bool WriteTextDump(std::span<const uint32_t> values, const std::string& fileName) {
  std::ofstream out(fileName, std::ios::trunc);
  if (!out) return false;
  // Values above INT32_MAX are written as their signed 32-bit reading, e.g. 4294967295 as -1.
  for (uint32_t v : values) out << fmt::format("{}\n", static_cast<int32_t>(v));
  out.flush();
  return static_cast<bool>(out);
}

bool ReadTextDump(const std::string& fileName, std::vector<long>& values) {
  values.clear();
  std::ifstream in(fileName);
  if (!in) return false;
  long v = 0;
  while (in >> v) values.push_back(v);
  return true;
}
