#pragma once
#include <chrono>
#include <functional>

namespace testsupport {

// Checks the condition every few milliseconds until it holds (true) or the timeout passes
// (false). Only for what another process does, which gives nothing to wait on.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace testsupport
