#pragma once
#include <cstdint>
#include <stdexcept>

// The platform refused to start an operation (no command reached the device, so there
// is no sense data): only the platform's numeric result code is known.
class CTransportError : public std::runtime_error {
public:
  explicit CTransportError(uint32_t code);
  uint32_t GetCode() const noexcept { return code_; }

private:
  uint32_t code_;
};
