#pragma once
#include "device/CCDB.h"

// READ (28h) command block; the caller fills data type, qualifier and the 24-bit transfer length.
class CCDB_Read : public CCDB {
public:
  static constexpr size_t kLength = 10;
  CCDB_Read();
};
