#pragma once
#include <stdexcept>
#include <string>

// An operation that could not be done (no device, level too low, a refused value); the text
// is what the user reads on stderr. Exit code 1.
class CliFailure : public std::runtime_error {
public:
  explicit CliFailure(const std::string& text) : std::runtime_error(text) {}
};
