#pragma once
#include "device/CCDB.h"

// SET WINDOW (24h) command block; transfer length 52, the size of the window record.
class CCDB_SetWindow : public CCDB {
public:
  static constexpr size_t kLength = 10;
  CCDB_SetWindow();
};
