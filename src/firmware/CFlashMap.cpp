/*
 * Gives every flash map a default first-erase test whose range includes both ends, so an address
 * equal to first + size also counts.
 */
#include "firmware/CFlashMap.h"

bool CFlashMap::IsFirstEraseAddress(uint32_t address) const {
  const uint64_t first = FirstEraseAddress();
  return first <= address && address <= first + FirstEraseSize();
}
