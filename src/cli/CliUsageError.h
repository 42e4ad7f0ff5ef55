#pragma once
#include <stdexcept>
#include <string>

// The command line itself is wrong (a value that is no number, a range that does not fit).
// Exit code 2.
class CliUsageError : public std::runtime_error {
public:
  explicit CliUsageError(const std::string& text) : std::runtime_error(text) {}
};
