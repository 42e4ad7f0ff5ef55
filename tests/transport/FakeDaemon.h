#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace transport_test {

// A stand-in for a virtual scanner daemon on a Unix socket. Frames are encoded here by hand,
// independently of the tool's codec, and the answers can be made to misbehave.
class FakeDaemon {
public:
  enum class Misbehaviour { None, CloseOnRequest, OversizedEscapeOutput, HugeLengthPrefix, TruncatedIdentify, Silent };

  FakeDaemon(std::string path, std::string friendlyName);
  ~FakeDaemon();  // stops serving and removes the socket file

  void SetMisbehaviour(Misbehaviour m) { misbehaviour_ = m; }
  // Drops every connection and stops accepting; the socket file stays (a killed daemon).
  void Kill();

  struct Request {
    uint8_t op = 0;
    uint32_t code = 0;       // Lock: timeout; Escape: code
    uint32_t outSize = 0;    // Escape
    std::vector<uint8_t> in; // Escape
  };
  std::vector<Request> Requests() const;
  // Waits (generously) until count requests have come in.
  std::vector<Request> WaitForRequests(size_t count);
  // Escape replies: result and bytes.
  uint32_t escapeResult = 0;
  std::vector<uint8_t> escapeOut;

private:
  void Serve(int client);
  void Reply(int client, const std::vector<uint8_t>& payload);

  std::string path_;
  std::string friendlyName_;
  int listener_ = -1;
  std::atomic<Misbehaviour> misbehaviour_{Misbehaviour::None};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> sessions_;
  std::vector<int> clients_;
  std::vector<Request> requests_;
  std::condition_variable requestsChanged_;
};

}  // namespace transport_test
