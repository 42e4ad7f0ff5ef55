/*
 * Serves the fixed block table of the Kestrel flash by index. Indexes at or past kBlockCount throw
 * in BlockAddress, and in BlockSize they return 0, the end marker that callers loop on.
 */
#include "firmware/CKestrelFlash.h"

#include <stdexcept>
#include <string>

namespace {

struct Block {
  uint32_t address;
  uint32_t size;
};

// The blocks are listed in address order, and a block's index is its position here. The array
// length is kBlockCount, so the table and the count cannot disagree.
constexpr Block kBlocks[CKestrelFlash::kBlockCount] = {
    {0x00004000, 0x8000},  {0x10000000, 0x10000}, {0x10010000, 0x10000}, {0x10020000, 0x10000},
    {0x10030000, 0x10000}, {0x10040000, 0x10000}, {0x10050000, 0x10000}, {0x10060000, 0x10000},
    {0x10070000, 0x10000}, {0x10080000, 0x10000}, {0x10090000, 0x10000}, {0x100A0000, 0x10000},
    {0x100B0000, 0x10000}, {0x100C0000, 0x10000}, {0x100D0000, 0x10000}, {0x100E0000, 0x10000},
    {0x100F0000, 0x8000},  {0x100F8000, 0x2000},  {0x100FA000, 0x2000},  {0x100FC000, 0x4000},
    {0x10100000, 0x10000},
};

}  // namespace

uint32_t CKestrelFlash::BlockAddress(size_t index) const {
  if (index >= kBlockCount) throw std::out_of_range("no flash block " + std::to_string(index));
  return kBlocks[index].address;
}

uint32_t CKestrelFlash::BlockSize(size_t index) const {
  return index < kBlockCount ? kBlocks[index].size : 0;
}
