#pragma once
#include "firmware/CFlashMap.h"

// The flash of both scanner models: a boot area block at 4000h, fifteen 64 KiB blocks from
// 10000000h, the smaller blocks up to 10100000h and one more 64 KiB block there.
class CKestrelFlash : public CFlashMap {
public:
  static constexpr size_t kBlockCount = 21;
  static constexpr uint32_t kFirstEraseAddress = 0x10060000;
  static constexpr uint32_t kFirstEraseSize = 0x10000;

  uint32_t BlockAddress(size_t index) const override;
  uint32_t BlockSize(size_t index) const override;
  uint32_t FirstEraseAddress() const override { return kFirstEraseAddress; }
  uint32_t FirstEraseSize() const override { return kFirstEraseSize; }
};
