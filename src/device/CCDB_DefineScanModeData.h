#pragma once
#include "device/CCDB.h"

// Scan mode page 32h, sent by DEFINE SCAN MODE.
class CCDB_DefineScanModeData : public CCDB {
public:
  static constexpr size_t kLength = 20;
  CCDB_DefineScanModeData();
};
