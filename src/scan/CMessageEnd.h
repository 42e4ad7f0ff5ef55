#pragma once
#include "device/CMessage.h"

// Ends the whole job; every thread that sees it forwards it and stops.
class CMessageEnd : public CMessage {
public:
  int32_t GetType() const override { return kMsgEnd; }
};
