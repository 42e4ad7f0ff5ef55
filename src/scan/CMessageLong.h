#pragma once
#include <cstdint>

#include "device/CMessageAny.h"

struct tagMESSAGELONG {
  int32_t code = 0;
  int32_t value = 0;
};

// A code with a 32-bit value: a setting change (see ScanCodes.h), a page description or a
// progress figure.
class CMessageLong : public CMessageAny, public tagMESSAGELONG {
public:
  CMessageLong(int32_t code, int32_t value) : tagMESSAGELONG{code, value} {}

  int32_t GetType() const override { return kMsgLong; }
  int32_t GetCode() const override { return code; }
  int32_t GetValue() const { return value; }
};
