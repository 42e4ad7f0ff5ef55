#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "device/CByteArray.h"
#include "device/CMessage.h"

// Thread-safe FIFO of owned messages between the scan threads, workers and dialogs.
// A null message may be posted and comes out like any other entry.
//
// Consumers that wait block on a condition variable rather than polling, so a waiting
// thread costs nothing and wakes as soon as a message is posted.
//
// The owner flag is kept because callers state it, but it no longer decides whether
// queued messages are freed: the queue holds them by std::unique_ptr, so whatever is
// still queued when the queue is destroyed is always deleted. Destroying a queue while a
// thread still waits on it is a caller error.
class CMessageQueue {
public:
  explicit CMessageQueue(bool owner = false) : owner_(owner) {}
  ~CMessageQueue() = default;
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  bool IsOwner() const { return owner_; }

  // Appends at the tail and wakes one waiting consumer.
  void Post(MessagePtr message);
  // Posts a status text (string message with the status-text code).
  void PostText(std::string text);

  // Removes and returns the head. Without wait an empty queue answers null at once (as
  // does a queued null message); with wait it blocks until something is posted.
  MessagePtr Get(bool wait);
  // Waits at most timeout for a message; nothing when the time ran out, so a waiting
  // thread can look at a shutdown flag now and then. A posted null comes back as a null
  // pointer inside the optional.
  std::optional<MessagePtr> GetFor(std::chrono::milliseconds timeout);

  // Deletes everything queued, until the queue is seen empty.
  void Clear();
  // Takes and deletes messages (waiting when needed) up to and including the first one of
  // the given type. Null entries are deleted on the way; they match no type.
  void SkipUntil(int32_t type);

  // The index-th queued message, left in place; null when there is no such entry. The
  // pointer stays valid only while no consumer takes from the queue.
  const CMessage* Peek(size_t index) const;
  size_t GetCount() const;
  bool IsEmpty() const { return GetCount() == 0; }
  // Sum of the sizes of the queued byte buffers (type 5 only; errors are buffers too
  // but carry type 4 and are not counted).
  size_t QueuedBytes() const;

  // Takes messages (waiting when needed) until the bytes of every byte buffer queued at the
  // start have been appended to bytes, deleting each message taken; whatever follows stays
  // queued. Meant for a single consumer. False, with nothing taken, when the array cannot
  // be sized.
  bool Gather(CByteArray& bytes);
  // Gathers, then copies the first min(size, gathered) bytes to memory; copied (when
  // given) receives that count. False when the gathering buffer cannot be had.
  bool Read(void* memory, size_t size, size_t* copied = nullptr);

private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<MessagePtr> messages_;
  const bool owner_;
};
