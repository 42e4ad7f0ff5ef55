#pragma once
#include "device/CMessage.h"

// The current page has ended; the collector joins the strips it has gathered so far.
class CMessagePageEnd : public CMessage {
public:
  int32_t GetType() const override { return kMsgPageEnd; }
};
