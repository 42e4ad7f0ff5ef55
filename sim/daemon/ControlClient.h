#pragma once
// The client side of the control socket, for the m410sim subcommands that talk to a
// running daemon.
#include <string>

#include <nlohmann/json.hpp>

#include "daemon/UniqueFd.h"

namespace simd {

class ControlClient {
public:
  // Connects; throws std::runtime_error when no daemon answers at the path.
  explicit ControlClient(const std::string& controlPath);

  // Sends one request and returns its reply object. Throws std::runtime_error when the
  // daemon does not answer within timeoutMs or answers something that is not JSON.
  nlohmann::json Request(const nlohmann::json& request, int timeoutMs = 60'000);

  // True once the daemon has closed the connection (it does when it stops), false when
  // timeoutMs passed first.
  bool WaitForClose(int timeoutMs);

private:
  // Waits for readable data; false on timeout.
  bool WaitReadable(int timeoutMs);

  UniqueFd fd_;
  std::string pending_;
};

}  // namespace simd
