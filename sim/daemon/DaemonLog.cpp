/*
 * Builds each prefixed, newline-terminated diagnostic line whole, then writes it to stderr under
 * one lock so threads' lines never mix.
 */
#include "daemon/DaemonLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace simd {

void DaemonLog::Line(std::string_view text) {
  static std::mutex mutex;
  std::string line = "m410sim: ";
  line.append(text);
  line.push_back('\n');
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace simd
