/*
 * Runs one connection on its own thread and coordinates closing with it through busy_ and
 * closing_, both guarded by one mutex. Start launches Run, which calls the derived Serve, then
 * Release, then marks the session finished and wakes WaitFinished. RequestClose sets closing_ and
 * shuts the socket down at once, unless a request is open between BeginRequest and EndRequest; in
 * that case EndRequest shuts it down after the reply.
 */
#include "daemon/Session.h"

#include <sys/socket.h>

#include <exception>
#include <string>

#include "daemon/DaemonLog.h"

namespace simd {

Session::Session(UniqueFd fd) : fd_(std::move(fd)) {}

Session::~Session() = default;

void Session::Stop() {
  RequestClose(true);
  Join();
}

void Session::Start() { thread_ = std::thread([this] { Run(); }); }

void Session::Join() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void Session::ShutdownLocked() {
  // shutdown() rather than close(): the thread still uses the descriptor, and shutdown
  // wakes it out of a blocking receive without the number being reused under it.
  ::shutdown(fd_.Get(), SHUT_RDWR);
}

void Session::RequestClose(bool immediately) {
  std::lock_guard lock(mutex_);
  closing_ = true;
  if (!busy_ || immediately) {
    ShutdownLocked();
  }
}

bool Session::BeginRequest() {
  std::lock_guard lock(mutex_);
  if (closing_) {
    return false;
  }
  busy_ = true;
  return true;
}

bool Session::EndRequest() {
  std::lock_guard lock(mutex_);
  busy_ = false;
  if (closing_) {
    ShutdownLocked();
    return false;
  }
  return true;
}

void Session::Run() {
  try {
    Serve();
  } catch (const std::exception& error) {
    DaemonLog::Line(std::string("connection closed: ") + error.what());
  }
  try {
    Release();
  } catch (const std::exception& error) {
    DaemonLog::Line(std::string("releasing a connection failed: ") + error.what());
  }
  {
    std::lock_guard lock(mutex_);
    busy_ = false;
    ShutdownLocked();
    // Set under the mutex so that WaitFinished cannot check its predicate and then miss this
    // notify.
    finished_.store(true);
  }
  finishedChanged_.notify_all();
}

bool Session::WaitFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finishedChanged_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

}  // namespace simd
