#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageQueue.h"

// Round trip between two threads as the scan threads use the queue: one thread posts, the
// other takes with wait. Reported as messages per second.
static void BM_QueueTwoThreads(benchmark::State& state) {
  const int64_t batch = state.range(0);
  for (auto _ : state) {
    CMessageQueue queue;
    std::thread producer([&] {
      for (int64_t i = 0; i < batch; ++i) queue.Post(std::make_unique<CMessageLong>(2, int32_t(i)));
      queue.Post(std::make_unique<CMessageEnd>());
    });
    int64_t taken = 0;
    for (;;) {
      MessagePtr message = queue.Get(true);
      if (message->GetType() == kMsgEnd) break;
      ++taken;
    }
    producer.join();
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetLabel("messages");
}
BENCHMARK(BM_QueueTwoThreads)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Post and take on one thread: the cost of the queue itself, without any waiting.
static void BM_QueuePostGetSingleThread(benchmark::State& state) {
  CMessageQueue queue;
  for (auto _ : state) {
    queue.Post(std::make_unique<CMessageLong>(2, 600));
    MessagePtr message = queue.Get(false);
    benchmark::DoNotOptimize(message.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueuePostGetSingleThread);
