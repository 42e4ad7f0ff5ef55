#pragma once
// One client of the device socket: decodes requests, calls the device endpoint that
// belongs to this connection, and encodes the replies.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "StiWireProtocol.h"
#include "daemon/Session.h"

namespace simd {

class DeviceSession : public Session {
public:
  DeviceSession(UniqueFd fd, std::unique_ptr<stiwire::DeviceEndpoint> endpoint);
  ~DeviceSession() override;

  // The reply frame for one request payload; nullopt for a request without reply (Bye).
  // Throws MalformedFrame when the request does not decode.
  static std::optional<std::vector<uint8_t>> Answer(stiwire::DeviceEndpoint& endpoint,
                                                    std::span<const uint8_t> request);

protected:
  void Serve() override;
  void Release() override;

private:
  std::unique_ptr<stiwire::DeviceEndpoint> endpoint_;
};

}  // namespace simd
