#pragma once
// Firmware file text and random contents for the firmware tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fwtest {

// One S-record line with a correct checksum (type 1, 2 or 3).
std::string SRecordLine(int type, uint32_t address, const std::vector<uint8_t>& data);
// Lines of at most 32 data bytes covering the bytes from the address.
std::string SRecordLines(uint32_t address, const std::vector<uint8_t>& data);
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace fwtest
