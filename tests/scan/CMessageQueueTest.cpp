/*
 * Tests CMessageQueue as a first-in, first-out queue of MessagePtr entries: posting, peeking, and
 * taking with or without waiting or with a time-out, also across threads. It also covers the bulk
 * operations that delete what they remove (Clear, SkipUntil, Gather and Read). Post hands
 * ownership to the queue and Get hands it back, and a posted null is kept as an ordinary entry.
 * Tracked counts destructor runs, so a test can tell which entries the queue deleted and which it
 * returned. QueuedBytes, Gather and Read work on CMsgBuffer data buffers, which answer type 5.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "device/CCmdError.h"
#include "device/CMsgBuffer.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageStart.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

using namespace std::chrono_literals;

namespace {

// A message of any type that counts its deletions, to see who deletes what.
class Tracked : public CMessage {
public:
  Tracked(int32_t type, int* deletions) : type_(type), deletions_(deletions) {}
  // Every destruction bumps the shared counter, whether the queue deletes the message or a
  // returned MessagePtr goes out of scope; the counts asserted below rely on this.
  ~Tracked() override { ++*deletions_; }
  int32_t GetType() const override { return type_; }

private:
  int32_t type_;
  int* deletions_;
};

// Builds a data-buffer message from the pointer and length of the by-value parameter, so callers
// can pass a braced list such as {1, 2, 3}.
MessagePtr Bytes(std::vector<uint8_t> bytes) {
  return std::make_unique<CMsgBuffer>(bytes.data(), bytes.size());
}

}  // namespace

// Peek past the end (index 3 of 3) answers null just as peeking the stored null does, so only
// GetCount tells an empty slot from a posted null.
TEST(CMessageQueue, KeepsOrderIncludingNullEntries) {
  CMessageQueue q;
  q.Post(std::make_unique<CMessageLong>(1, 10));
  q.Post(nullptr);
  q.Post(std::make_unique<CMessageLong>(2, 20));
  ASSERT_EQ(q.GetCount(), 3u);
  EXPECT_EQ(q.Peek(0)->GetType(), kMsgLong);
  EXPECT_EQ(q.Peek(1), nullptr);
  EXPECT_EQ(q.Peek(3), nullptr);
  EXPECT_EQ(q.GetCount(), 3u);  // peeking takes nothing

  // Get(false) does not wait, but it still removes the head when there is one.
  MessagePtr first = q.Get(false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<CMessageLong&>(*first).GetValue(), 10);
  EXPECT_EQ(q.Get(true), nullptr);  // the posted null, taken like any entry
  EXPECT_EQ(q.GetCount(), 1u);
  EXPECT_EQ(static_cast<CMessageLong&>(*q.Get(true)).GetValue(), 20);
  EXPECT_TRUE(q.IsEmpty());
}

// Each call answers "nothing" in its own way: Get can only return null, while GetFor returns an
// empty optional, which leaves null free to mean a posted null entry.
TEST(CMessageQueue, GetWithoutWaitOnEmptyQueueAnswersNull) {
  CMessageQueue q;
  EXPECT_EQ(q.Get(false), nullptr);
  EXPECT_FALSE(q.GetFor(1ms).has_value());
}

// The latch only shows that the consumer thread has started, not that it is already blocked in
// Get; the test holds either way, because a message posted first is found by the waiting Get.
TEST(CMessageQueue, GetWithWaitReturnsMessagePostedLaterByAnotherThread) {
  CMessageQueue q;
  std::latch consumerStarted(1);
  MessagePtr received;
  std::thread consumer([&] {
    consumerStarted.count_down();
    received = q.Get(true);
  });
  consumerStarted.wait();
  q.Post(std::make_unique<CMessagePageEnd>());
  consumer.join();
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->GetType(), kMsgPageEnd);
}

TEST(CMessageQueue, TimedGetReturnsMessagePostedBeforeTheTimeout) {
  CMessageQueue q;
  std::thread producer([&] { q.Post(std::make_unique<CMessageStart>()); });
  std::optional<MessagePtr> got = q.GetFor(60s);
  producer.join();
  ASSERT_TRUE(got.has_value());
  ASSERT_NE(*got, nullptr);
  EXPECT_EQ((*got)->GetType(), kMsgStart);

  q.Post(nullptr);
  got = q.GetFor(60s);
  ASSERT_TRUE(got.has_value());  // a queued null is an entry, not a time-out
  EXPECT_EQ(*got, nullptr);
}

// Two producers, one waiting consumer: nothing lost, nothing doubled, each producer's
// messages in the order it posted them.
TEST(CMessageQueue, ProducersAndWaitingConsumerKeepOrderPerProducer) {
  // Five thousand posts per producer give the two threads time to interleave.
  constexpr int kPerProducer = 5000;
  CMessageQueue q;
  auto produce = [&](int32_t code) {
    for (int i = 0; i < kPerProducer; ++i) q.Post(std::make_unique<CMessageLong>(code, i));
  };
  std::thread a(produce, 1), b(produce, 2);
  // Indexed by producer code 1 or 2, with index 0 unused; each slot holds the value that the next
  // message from that producer must carry, so a loss, a duplicate or a reordering within one
  // producer fails the ASSERT.
  int next[3] = {0, 0, 0};
  // Exactly 2 x 5000 waiting Gets: if a message were lost, the last Get(true) would block instead
  // of failing.
  for (int taken = 0; taken < 2 * kPerProducer; ++taken) {
    MessagePtr m = q.Get(true);
    ASSERT_NE(m, nullptr);
    auto& lng = static_cast<CMessageLong&>(*m);
    ASSERT_EQ(lng.GetValue(), next[lng.GetCode()]) << "producer " << lng.GetCode();
    ++next[lng.GetCode()];
  }
  a.join();
  b.join();
  EXPECT_TRUE(q.IsEmpty());
}

// Runs once with owner false and once with owner true. In both, Clear deletes the three Tracked
// entries (the null adds none), and destroying the queue deletes the one posted afterwards, so the
// count reaches 4 whatever IsOwner answers.
TEST(CMessageQueue, ClearAndDestructionDeleteEveryQueuedMessage) {
  for (bool owner : {false, true}) {
    int deletions = 0;
    {
      CMessageQueue q(owner);
      EXPECT_EQ(q.IsOwner(), owner);
      for (int i = 0; i < 3; ++i) q.Post(std::make_unique<Tracked>(kMsgStart, &deletions));
      q.Post(nullptr);
      q.Clear();
      EXPECT_TRUE(q.IsEmpty());
      EXPECT_EQ(deletions, 3);
      q.Post(std::make_unique<Tracked>(kMsgEnd, &deletions));
    }
    EXPECT_EQ(deletions, 4) << "owner " << owner;
  }
}

// The skip removes from the head up to and including the first entry of the given type. Here
// start, null, long and page end go, which deletes three Tracked objects, and the kSetWidth long
// stays as the only entry.
TEST(CMessageQueue, SkipUntilDeletesUpToAndIncludingTheType) {
  int deletions = 0;
  CMessageQueue q;
  q.Post(std::make_unique<Tracked>(kMsgStart, &deletions));
  q.Post(nullptr);  // matches no type and must not stop or crash the skip
  q.Post(std::make_unique<Tracked>(kMsgLong, &deletions));
  q.Post(std::make_unique<Tracked>(kMsgPageEnd, &deletions));
  q.Post(std::make_unique<CMessageLong>(kSetWidth, 7));
  q.SkipUntil(kMsgPageEnd);
  EXPECT_EQ(deletions, 3);
  ASSERT_EQ(q.GetCount(), 1u);
  EXPECT_EQ(q.Peek(0)->GetType(), kMsgLong);

  // When the type has not arrived yet the skip waits for it.
  std::thread producer([&] {
    q.Post(std::make_unique<Tracked>(kMsgString, &deletions));
    q.Post(std::make_unique<Tracked>(kMsgEnd, &deletions));
  });
  // SkipUntil blocks until a kMsgEnd arrives, then removes the kSetWidth long, the string and the
  // end; deletions rises only from 3 to 5 because the long is not a Tracked.
  q.SkipUntil(kMsgEnd);
  producer.join();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(deletions, 5);
}

// Only the two CMsgBuffer entries count, 3 + 2 = 5 bytes; the error buffer, the null and the
// string add nothing.
TEST(CMessageQueue, QueuedBytesCountOnlyDataBuffers) {
  CMessageQueue q;
  q.Post(Bytes({1, 2, 3}));
  q.Post(std::make_unique<CCmdError>(uint32_t{0x1234}));  // a buffer too, but type 4
  q.Post(nullptr);
  q.Post(std::make_unique<CMessageString>(kCodeStatusText, "not bytes"));
  q.Post(Bytes({4, 5}));
  EXPECT_EQ(q.QueuedBytes(), 5u);
}

// Gather takes entries from the head up to the page end and joins the data buffers in order. The
// Tracked start is deleted (deletions 1), and the CCmdError is taken without adding bytes.
TEST(CMessageQueue, GatherJoinsBuffersDeletesWhatItTakesAndLeavesTheRest) {
  int deletions = 0;
  CMessageQueue q;
  q.Post(std::make_unique<Tracked>(kMsgStart, &deletions));
  q.Post(Bytes({1, 2, 3}));
  q.Post(std::make_unique<CCmdError>(uint32_t{7}));
  q.Post(Bytes({4, 5, 6, 7, 8}));
  q.Post(std::make_unique<CMessagePageEnd>());

  // Starting from two bytes, one of them set, shows that Gather replaces the array rather than
  // appending to it.
  CByteArray gathered(2);
  gathered[0] = 0xEE;  // old contents must not survive
  ASSERT_TRUE(q.Gather(gathered));
  EXPECT_EQ(gathered.Vector(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(deletions, 1);
  ASSERT_EQ(q.GetCount(), 1u);
  EXPECT_EQ(q.Peek(0)->GetType(), kMsgPageEnd);

  // Nothing to gather: nothing is taken.
  ASSERT_TRUE(q.Gather(gathered));
  // With only the page end left, Gather still returns true, leaves the array empty and leaves the
  // queue untouched.
  EXPECT_TRUE(gathered.IsEmpty());
  EXPECT_EQ(q.GetCount(), 1u);
}

// The two buffers hold bytes 1 to 5. Each case checks that the count copied is min(size, 5), that
// the bytes are 1 to that count, and that the sentinel just past them survives; size 20 copies 5
// and size 0 copies none.
TEST(CMessageQueue, ReadCopiesAtMostTheRequestedBytes) {
  struct Case { size_t size; size_t copied; };
  for (const Case c : {Case{3, 3}, Case{5, 5}, Case{20, 5}, Case{0, 0}}) {
    CMessageQueue q;
    q.Post(Bytes({1, 2}));
    q.Post(Bytes({3, 4, 5}));
    // One spare byte beyond the requested size holds the 0xAA sentinel checked below.
    std::vector<uint8_t> memory(c.size + 1, 0xAA);
    // Read must overwrite this value, even for a size of 0.
    size_t copied = 99;
    ASSERT_TRUE(q.Read(memory.data(), c.size, &copied));
    EXPECT_EQ(copied, c.copied);
    for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(memory[i], i + 1) << "size " << c.size;
    EXPECT_EQ(memory[c.copied], 0xAA) << "wrote past the copied bytes, size " << c.size;
    EXPECT_TRUE(q.IsEmpty());  // everything was gathered even when less was copied
  }
}

// PostText wraps the text in a kMsgString with code 56 and posts it, so a plain non-waiting Get
// returns it.
TEST(CMessageQueue, PostTextPostsStatusString) {
  CMessageQueue q;
  q.PostText("Write data completed.");
  MessagePtr m = q.Get(false);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->GetType(), kMsgString);
  auto& text = static_cast<CMessageString&>(*m);
  EXPECT_EQ(text.GetCode(), 56);
  EXPECT_EQ(text.GetText(), "Write data completed.");
}
