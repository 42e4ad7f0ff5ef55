/*
 * Builds S-record text for the firmware tests: one checksummed line, a run of 32-byte S3 lines,
 * seeded random bytes, and files written byte for byte.
 */
#include "SRecordText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include <fmt/format.h>

namespace fwtest {

// Type t has t+1 address bytes, and the count covers address, data and checksum. For type 1,
// address 1234h and data 01 02 03: count 6, sum 52h, checksum ADh, giving "S1061234010203AD".
std::string SRecordLine(int type, uint32_t address, const std::vector<uint8_t>& data) {
  const int addressBytes = type + 1;
  const int count = addressBytes + static_cast<int>(data.size()) + 1;
  unsigned sum = static_cast<unsigned>(count);
  std::string line = fmt::format("S{}{:02X}", type, count);
  for (int i = addressBytes - 1; i >= 0; --i) {
    const uint8_t byte = static_cast<uint8_t>(address >> (8 * i));
    sum += byte;
    line += fmt::format("{:02X}", byte);
  }
  for (uint8_t byte : data) {
    sum += byte;
    line += fmt::format("{:02X}", byte);
  }
  return line + fmt::format("{:02X}", static_cast<uint8_t>(~sum));
}

std::string SRecordLines(uint32_t address, const std::vector<uint8_t>& data) {
  std::string text;
  for (size_t offset = 0; offset < data.size(); offset += 32) {
    const size_t n = std::min<size_t>(32, data.size() - offset);
    text += SRecordLine(3, address + static_cast<uint32_t>(offset),
                        std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + n)) +
            "\n";
  }
  return text;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  // A fixed seed gives the same bytes on every run; only the low 8 bits of each draw are kept.
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes CR LF and any other text exactly as given; trunc replaces an earlier file
  // of the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace fwtest
