#include "scan/CMessageQueue.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "device/CMsgBuffer.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

namespace {

// The raw bytes of a type-5 message, or nothing for every other entry. Command errors are
// byte buffers too, but their type keeps them out of the data stream.
const CMsgBuffer* AsDataBuffer(const CMessage* message) {
  if (message == nullptr || message->GetType() != kMsgBuffer) return nullptr;
  return dynamic_cast<const CMsgBuffer*>(message);
}

}  // namespace

void CMessageQueue::Post(MessagePtr message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
  posted_.notify_one();
}

void CMessageQueue::PostText(std::string text) {
  Post(std::make_unique<CMessageString>(kCodeStatusText, std::move(text)));
}

MessagePtr CMessageQueue::Get(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait)
    posted_.wait(lock, [this] { return !messages_.empty(); });
  else if (messages_.empty())
    return nullptr;
  MessagePtr head = std::move(messages_.front());
  messages_.pop_front();
  return head;
}

std::optional<MessagePtr> CMessageQueue::GetFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!posted_.wait_for(lock, timeout, [this] { return !messages_.empty(); })) return std::nullopt;
  MessagePtr head = std::move(messages_.front());
  messages_.pop_front();
  return head;
}

void CMessageQueue::Clear() {
  for (;;) {
    std::deque<MessagePtr> taken;
    {
      std::lock_guard lock(mutex_);
      if (messages_.empty()) return;
      taken.swap(messages_);
    }
    // Messages are deleted outside the lock: a destructor may be slow (large images).
  }
}

void CMessageQueue::SkipUntil(int32_t type) {
  for (;;) {
    MessagePtr message = Get(true);
    if (message && message->GetType() == type) return;
  }
}

const CMessage* CMessageQueue::Peek(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < messages_.size() ? messages_[index].get() : nullptr;
}

size_t CMessageQueue::GetCount() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

size_t CMessageQueue::QueuedBytes() const {
  std::lock_guard lock(mutex_);
  size_t total = 0;
  for (const MessagePtr& message : messages_)
    if (const CMsgBuffer* buffer = AsDataBuffer(message.get())) total += buffer->GetSize();
  return total;
}

bool CMessageQueue::Gather(CByteArray& bytes) {
  const size_t total = QueuedBytes();
  try {
    bytes.RemoveAll();
    bytes.SetSize(total);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t gathered = 0;
  while (gathered < total) {
    MessagePtr message = Get(true);
    const CMsgBuffer* buffer = AsDataBuffer(message.get());
    if (buffer == nullptr) continue;
    // With one consumer the buffers counted above come out first and fill the array
    // exactly; the bound only matters if someone else took from the queue meanwhile.
    const size_t n = std::min(buffer->GetSize(), total - gathered);
    if (n > 0) std::memcpy(bytes.GetData() + gathered, buffer->GetData(), n);
    gathered += n;
  }
  return true;
}

bool CMessageQueue::Read(void* memory, size_t size, size_t* copied) {
  CByteArray gathered;
  if (!Gather(gathered)) {
    if (copied) *copied = 0;
    return false;
  }
  const size_t n = std::min(size, gathered.GetSize());
  if (n > 0) std::memcpy(memory, gathered.GetData(), n);
  if (copied) *copied = n;
  return true;
}
