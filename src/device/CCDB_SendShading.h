#pragma once
#include "device/CCDB.h"

// SEND (2Ah) command block for shading data; the caller fills data type, qualifier,
// resolution and the 24-bit transfer length.
class CCDB_SendShading : public CCDB {
public:
  static constexpr size_t kLength = 10;
  CCDB_SendShading();
};
