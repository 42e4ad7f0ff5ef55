#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "device/CMessageAny.h"

// A request on a scan job's control queue that the reader executes between pages
// (codes in ERequestCode): a message box with this text and caption, or a paper move.
class CMessageRequest : public CMessageAny {
public:
  CMessageRequest(int32_t code, std::string text = {}, std::string caption = {})
      : code_(code), text_(std::move(text)), caption_(std::move(caption)) {}

  int32_t GetType() const override { return kMsgRequest; }
  int32_t GetCode() const override { return code_; }
  const std::string& GetText() const { return text_; }
  const std::string& GetCaption() const { return caption_; }

private:
  int32_t code_;
  std::string text_;
  std::string caption_;
};
