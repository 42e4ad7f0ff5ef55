#pragma once
#include <cstddef>
#include <cstdint>

#include "device/CCDB.h"

// One of the scanner's 128-byte service pages as READ/SEND (data type 8Ch) carry it. The
// page is zero-filled at creation; its qualifier tells the device which page is meant.
// Fields are big-endian; every access is bounds-checked by the byte buffer.
class CPageData : public CCDB {
public:
  static constexpr size_t kPageSize = 128;

  explicit CPageData(uint8_t qualifier);
  ~CPageData() override = default;

  uint8_t GetQualifier() const { return qualifier_; }

private:
  uint8_t qualifier_;
};
