#pragma once
#include "device/CMessage.h"

// Begins a page: the reader issues the scan commands when it takes one from the control queue.
class CMessageStart : public CMessage {
public:
  int32_t GetType() const override { return kMsgStart; }
};
