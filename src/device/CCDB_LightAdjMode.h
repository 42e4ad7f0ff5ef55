#pragma once
#include "device/CCDB.h"

// Light adjustment record of the vendor FFh sub-commands 1Eh (read) and 1Fh (save).
class CCDB_LightAdjMode : public CCDB {
public:
  static constexpr size_t kLength = 176;
  CCDB_LightAdjMode();
};
