#pragma once
#include "device/CCDB.h"

// Analog adjustment record (gain, offset, LED drive per side) of the vendor commands E0h/E1h.
class CCDB_AdjustData : public CCDB {
public:
  static constexpr size_t kLength = 40;
  CCDB_AdjustData();
};
