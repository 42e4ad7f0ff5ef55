#pragma once
#include "device/CMessage.h"

// A message that carries a code besides its type (long values, texts).
class CMessageAny : public CMessage {
public:
  virtual int32_t GetCode() const = 0;
};
