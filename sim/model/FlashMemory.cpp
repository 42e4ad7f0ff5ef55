/*
 * Stores one byte vector per FlashMap block, all FFh at construction, and maps every address
 * through FlashMap. Program ANDs bytes into place. The application header at kApplicationHeader
 * carries the mark and a 4-character version that ApplicationVersion reads back.
 */
#include "model/FlashMemory.h"

#include <algorithm>
#include <stdexcept>

#include "model/FlashMap.h"

namespace sim {

namespace {
constexpr uint8_t kErased = 0xFF;
constexpr char kHeaderMark[4] = {'K', 'X', 'F', 'W'};
}  // namespace

FlashMemory::FlashMemory() {
  for (const auto& block : FlashMap::Blocks()) blocks_.emplace_back(block.size, kErased);
}

bool FlashMemory::EraseBlockAt(uint32_t address) {
  auto index = FlashMap::BlockAt(address);
  if (!index) return false;
  // Fills the whole containing block, whatever offset the address has.
  std::fill(blocks_[*index].begin(), blocks_[*index].end(), kErased);
  return true;
}

bool FlashMemory::Program(uint32_t address, std::span<const uint8_t> data) {
  // The range is checked before any write, so a failing call changes nothing.
  if (!FlashMap::Covers(address, static_cast<uint32_t>(data.size()))) return false;
  for (size_t i = 0; i < data.size(); ++i) {
    const uint32_t at = address + static_cast<uint32_t>(i);
    const size_t index = *FlashMap::BlockAt(at);
    // AND can only clear bits: writing 0Fh over F0h leaves 00h, and only an erase restores FFh.
    blocks_[index][at - FlashMap::Blocks()[index].address] &= data[i];
  }
  return true;
}

bool FlashMemory::Read(uint32_t address, std::span<uint8_t> out) const {
  if (!FlashMap::Covers(address, static_cast<uint32_t>(out.size()))) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t at = address + static_cast<uint32_t>(i);
    const size_t index = *FlashMap::BlockAt(at);
    out[i] = blocks_[index][at - FlashMap::Blocks()[index].address];
  }
  return true;
}

void FlashMemory::SetBlockData(size_t index, std::vector<uint8_t> data) {
  if (index >= blocks_.size() || data.size() != blocks_[index].size()) {
    throw std::invalid_argument("flash block size mismatch");
  }
  blocks_[index] = std::move(data);
}

bool FlashMemory::IsBlockErased(size_t index) const {
  const auto& block = blocks_.at(index);
  return std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == kErased; });
}

void FlashMemory::EraseAll() {
  for (auto& block : blocks_) std::fill(block.begin(), block.end(), kErased);
}

std::string FlashMemory::ApplicationVersion() const {
  uint8_t header[8];
  // Reads 8 bytes: the 4-byte mark, then the 4 version characters.
  Read(FlashMap::kApplicationHeader, header);
  if (!std::equal(std::begin(kHeaderMark), std::end(kHeaderMark), header)) return {};
  std::string version(header + 4, header + 8);
  // A version must be printable text; anything else means a damaged image.
  for (char c : version) {
    if (c < 0x20 || c > 0x7E) return {};
  }
  return version;
}

void FlashMemory::InstallApplicationHeader(const std::string& version, const std::string& model) {
  // Erasing first makes the AND in Program store the header bytes exactly; the rest of that block
  // is lost.
  EraseBlockAt(FlashMap::kApplicationHeader);
  // The 32-byte header holds the mark, the version padded with spaces or cut to 4 characters, up
  // to 16 model bytes, and zeros after.
  std::vector<uint8_t> header(32, 0);
  std::copy(std::begin(kHeaderMark), std::end(kHeaderMark), header.begin());
  std::string v = version;
  v.resize(4, ' ');
  std::copy(v.begin(), v.end(), header.begin() + 4);
  for (size_t i = 0; i < model.size() && i < 16; ++i) header[8 + i] = static_cast<uint8_t>(model[i]);
  Program(FlashMap::kApplicationHeader, header);
}

}  // namespace sim
