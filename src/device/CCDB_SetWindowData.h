#pragma once
#include "device/CCDB.h"

// The window record sent by SET WINDOW: 8-byte header (descriptor length 44) and one window.
class CCDB_SetWindowData : public CCDB {
public:
  static constexpr size_t kLength = 52;
  CCDB_SetWindowData();
};
