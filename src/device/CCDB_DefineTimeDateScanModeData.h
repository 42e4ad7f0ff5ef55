#pragma once
#include "device/CCDB.h"

// Scan mode page 37h (date and time for the imprinter), sent by DEFINE SCAN MODE.
class CCDB_DefineTimeDateScanModeData : public CCDB {
public:
  static constexpr size_t kLength = 20;
  CCDB_DefineTimeDateScanModeData();
};
