#pragma once
// NOR flash contents: erase sets a whole block to FFh, programming can only clear bits,
// so data written over data that was not erased comes out as the AND of both.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

class FlashMemory {
public:
  FlashMemory();

  // Erases the block that holds the address; false when no block holds it.
  bool EraseBlockAt(uint32_t address);
  // Programs bytes; false (nothing changed) when the range leaves the map.
  bool Program(uint32_t address, std::span<const uint8_t> data);
  // Reads bytes; false when the range leaves the map.
  bool Read(uint32_t address, std::span<uint8_t> out) const;

  // Whole block contents by index, for saving and inspection.
  const std::vector<uint8_t>& BlockData(size_t index) const { return blocks_.at(index); }
  void SetBlockData(size_t index, std::vector<uint8_t> data);  // size must match the map
  bool IsBlockErased(size_t index) const;
  void EraseAll();

  // The application version from the header, or empty when the header is not valid.
  std::string ApplicationVersion() const;
  // Writes a valid application header carrying this version (as a firmware load would).
  void InstallApplicationHeader(const std::string& version, const std::string& model);

private:
  std::vector<std::vector<uint8_t>> blocks_;
};

}  // namespace sim
