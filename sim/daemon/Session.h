#pragma once
// One accepted connection served on its own thread.
//
// Closing is cooperative: a session that is idle (waiting for the next request) is cut off
// at once; one in the middle of a request finishes it and sends its reply first. That
// matters for commands that make the device leave, such as a restart into the boot
// loader: the client must still get the command's own reply.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "daemon/UniqueFd.h"

namespace simd {

class Session {
public:
  explicit Session(UniqueFd fd);
  virtual ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start();
  // Close after the request in progress (if any). With immediately, a request in
  // progress loses its reply.
  void RequestClose(bool immediately = false);
  bool Finished() const { return finished_.load(); }
  // Waits until the thread has finished its work; false when the time ran out first.
  bool WaitFinished(std::chrono::milliseconds timeout);
  void Join();
  // Close at once and wait for the thread. Every derived class calls it in its
  // destructor, while its own members are still alive.
  void Stop();

protected:
  // Runs on the session's thread until the peer leaves or the session is closed.
  virtual void Serve() = 0;
  // Last words on the session's thread: release what the connection held.
  virtual void Release() {}
  int Fd() const { return fd_.Get(); }
  // Bracket each request. BeginRequest is false when the session is closing (drop the
  // request); EndRequest is false when it should close now that the reply went out.
  bool BeginRequest();
  bool EndRequest();

private:
  void Run();
  void ShutdownLocked();

  UniqueFd fd_;
  std::thread thread_;
  std::mutex mutex_;
  bool busy_ = false;
  bool closing_ = false;
  std::atomic<bool> finished_{false};
  std::condition_variable finishedChanged_;
};

}  // namespace simd
