#pragma once
#include "device/CCDB.h"

// Scan mode page 36h (filter settings), sent by DEFINE SCAN MODE.
class CCDB_DefineFilterScanModeData : public CCDB {
public:
  static constexpr size_t kLength = 20;
  CCDB_DefineFilterScanModeData();
};
