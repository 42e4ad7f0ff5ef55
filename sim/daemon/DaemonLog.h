#pragma once
// Diagnostic lines of the daemon on stderr, whole lines even when threads interleave.
#include <string_view>

namespace simd {

class DaemonLog {
public:
  static void Line(std::string_view text);
};

}  // namespace simd
