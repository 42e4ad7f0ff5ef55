#pragma once
#include "device/CCDB.h"

// Scan mode page 30h, sent by DEFINE SCAN MODE.
class CCDB_DefineAddScanModeData : public CCDB {
public:
  static constexpr size_t kLength = 20;
  CCDB_DefineAddScanModeData();
};
