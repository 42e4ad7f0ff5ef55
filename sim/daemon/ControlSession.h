#pragma once
// One client of the control socket: one JSON object per line in, one JSON reply per line
// out.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "daemon/Session.h"

namespace simd {

class ControlSession : public Session {
public:
  using Handler = std::function<nlohmann::json(const nlohmann::json& request)>;

  // Longest request line accepted; a longer one ends the connection after an error reply.
  static constexpr size_t kMaxLine = 1u << 20;

  ControlSession(UniqueFd fd, Handler handler);
  ~ControlSession() override;

  // The reply line (without its line feed) for one request line. Never throws: broken
  // requests get {"ok":false,"error":...}.
  static std::string Answer(const Handler& handler, const std::string& line);

protected:
  void Serve() override;

private:
  bool SendLine(const std::string& line);

  Handler handler_;
};

}  // namespace simd
