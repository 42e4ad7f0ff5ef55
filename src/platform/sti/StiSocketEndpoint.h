#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// A virtual scanner daemon reached over its Unix socket. One socket connection is one device
// connection (the daemon ties a lock to it). Calls from several threads are serialised. When
// the daemon goes away (EOF, reset, a reply that breaks the protocol) the connection is dead
// for good and every call answers kDeviceNotConnected.
class StiSocketEndpoint : public stiwire::DeviceEndpoint {
public:
  // Connects to the socket at path; nullptr when nobody listens there.
  static std::unique_ptr<StiSocketEndpoint> Connect(const std::string& path);
  ~StiSocketEndpoint() override;

  // How long to wait for a reply before the connection counts as dead (0: no limit, the
  // default for device connections, whose commands may take long). Used when probing
  // sockets, so one that never answers cannot stall a device listing.
  void SetReplyTimeout(int milliseconds) { replyTimeoutMs_ = milliseconds; }

  stiwire::Identity Identify() override;
  bool IsPresent() override;
  uint32_t Lock(uint32_t timeoutMs) override;
  uint32_t Unlock() override;
  stiwire::EscapeReply Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) override;

private:
  explicit StiSocketEndpoint(int fd) : fd_(fd) {}
  // Sends one request and receives its reply payload (after the Reply op byte). False when the
  // connection is (or just became) unusable.
  bool Transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply, uint32_t extraWaitMs = 0);
  bool SendAll(const std::vector<uint8_t>& bytes);
  bool ReceiveAll(uint8_t* bytes, size_t count, int64_t deadlineMs);
  void MarkBroken();
  // Sends a request whose whole reply is one result code.
  uint32_t SimpleCall(const std::vector<uint8_t>& request, uint32_t extraWaitMs = 0);

  std::mutex mutex_;
  int fd_ = -1;
  bool broken_ = false;
  int replyTimeoutMs_ = 0;
};

}  // namespace sti
