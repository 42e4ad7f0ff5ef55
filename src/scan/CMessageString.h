#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "device/CMessageAny.h"

struct tagMESSAGESTRING {
  int32_t code = 0;
};

// A text with a code saying what it is for (status text, compare text).
class CMessageString : public CMessageAny, public tagMESSAGESTRING {
public:
  CMessageString(int32_t code, std::string text) : tagMESSAGESTRING{code}, text_(std::move(text)) {}

  int32_t GetType() const override { return kMsgString; }
  int32_t GetCode() const override { return code; }
  const std::string& GetText() const { return text_; }

private:
  std::string text_;
};
