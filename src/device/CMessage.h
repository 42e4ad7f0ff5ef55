#pragma once
#include <cstdint>
#include <memory>

// Message types of the scan stream; every heap object that travels through a queue
// (command blocks, data pages, command errors, images, texts) answers one of these.
enum EMessageType : int32_t {
  kMsgStart = 0,
  kMsgEnd = 1,
  kMsgLong = 2,
  kMsgCmdError = 4,
  kMsgBuffer = 5,
  kMsgAddressData = 6,
  kMsgImage = 7,
  kMsgPageStart = 8,
  kMsgPageEnd = 9,
  kMsgContinue = 10,
  kMsgString = 11,
  kMsgRequest = 12,
};

// Base of every message. Owned by whoever holds it; a queue owns what is in it.
class CMessage {
public:
  virtual ~CMessage() = default;
  virtual int32_t GetType() const = 0;

protected:
  CMessage() = default;
  CMessage(const CMessage&) = default;
  CMessage& operator=(const CMessage&) = default;
};

using MessagePtr = std::unique_ptr<CMessage>;
