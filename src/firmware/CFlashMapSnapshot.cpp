/*
 * Copies another flash map's blocks and first-erase range into its own storage. It keeps the same
 * lookup rules, so it can stand in for the source after the source has changed.
 */
#include "firmware/CFlashMapSnapshot.h"

#include <stdexcept>
#include <string>

CFlashMapSnapshot::CFlashMapSnapshot(const CFlashMap& source)
    : firstEraseAddress_(source.FirstEraseAddress()), firstEraseSize_(source.FirstEraseSize()) {
  // The copy stops at the first block of size 0, the source's end marker, so the snapshot never
  // holds blocks past it.
  for (size_t index = 0; source.BlockSize(index) != 0; ++index) {
    blocks_.push_back({source.BlockAddress(index), source.BlockSize(index)});
  }
}

std::unique_ptr<CFlashMapSnapshot> CFlashMapSnapshot::Of(const CFlashMap* source) {
  return source ? std::make_unique<CFlashMapSnapshot>(*source) : nullptr;
}

uint32_t CFlashMapSnapshot::BlockAddress(size_t index) const {
  // Throws like the other maps for an index past the copied blocks. BlockSize gives 0 there
  // instead.
  if (index >= blocks_.size()) throw std::out_of_range("no flash block " + std::to_string(index));
  return blocks_[index].address;
}

uint32_t CFlashMapSnapshot::BlockSize(size_t index) const {
  return index < blocks_.size() ? blocks_[index].size : 0;
}
