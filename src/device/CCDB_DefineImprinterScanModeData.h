#pragma once
#include "device/CCDB.h"

// Scan mode page 34h (imprinter text and options), sent by DEFINE SCAN MODE.
class CCDB_DefineImprinterScanModeData : public CCDB {
public:
  static constexpr size_t kLength = 90;
  CCDB_DefineImprinterScanModeData();
};
