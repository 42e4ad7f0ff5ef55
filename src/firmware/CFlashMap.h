#pragma once
#include <cstddef>
#include <cstdint>

// The block layout of a scanner's program flash: blocks by index, and the range that is
// erased first when a load starts on a scanner running its application firmware.
class CFlashMap {
public:
  virtual ~CFlashMap() = default;
  // Start address of the block; throws std::out_of_range for an index without a block.
  virtual uint32_t BlockAddress(size_t index) const = 0;
  // Size of the block in bytes; 0 for an index outside the map (the end marker).
  virtual uint32_t BlockSize(size_t index) const = 0;
  virtual uint32_t FirstEraseAddress() const = 0;
  virtual uint32_t FirstEraseSize() const = 0;
  // Both ends of the range count.
  virtual bool IsFirstEraseAddress(uint32_t address) const;

protected:
  CFlashMap() = default;
};
