#pragma once
#include "device/CMessage.h"

// Posted to a scan job's control queue after a page end: scan the next page in the same job.
class CMessageContinue : public CMessage {
public:
  int32_t GetType() const override { return kMsgContinue; }
};
