#pragma once
// Motorola S-record output: an S0 header, S3 data records with 32-bit addresses and an
// S7 end record.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace sim {

class SrecWriter {
public:
  static constexpr size_t kBytesPerRecord = 32;

  explicit SrecWriter(std::ostream& out) : out_(out) {}
  void Header(const std::string& text);
  void Data(uint32_t address, std::span<const uint8_t> bytes);  // split into records
  void End(uint32_t startAddress);

private:
  void Record(char type, std::span<const uint8_t> addressAndData);
  std::ostream& out_;
};

}  // namespace sim
