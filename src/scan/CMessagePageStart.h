#pragma once
#include "device/CMessage.h"

// Marks the start of a page (or of a phase, such as the compare pass of a flash write).
class CMessagePageStart : public CMessage {
public:
  int32_t GetType() const override { return kMsgPageStart; }
};
