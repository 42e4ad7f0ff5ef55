#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "firmware/CFlashMap.h"

// A flash map copied from another one, block by block, with its first-erase range. A
// firmware load keeps one: the scanner object replaces its own map at every open, and the
// load reopens the scanner in the middle of its work.
class CFlashMapSnapshot : public CFlashMap {
public:
  explicit CFlashMapSnapshot(const CFlashMap& source);
  // nullptr for no map.
  static std::unique_ptr<CFlashMapSnapshot> Of(const CFlashMap* source);

  uint32_t BlockAddress(size_t index) const override;
  uint32_t BlockSize(size_t index) const override;
  uint32_t FirstEraseAddress() const override { return firstEraseAddress_; }
  uint32_t FirstEraseSize() const override { return firstEraseSize_; }

private:
  struct Block {
    uint32_t address;
    uint32_t size;
  };
  std::vector<Block> blocks_;
  uint32_t firstEraseAddress_;
  uint32_t firstEraseSize_;
};
