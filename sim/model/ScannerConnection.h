#pragma once
// One connection to the virtual scanner, as handed out by VirtualScanner::Connect().
#include <memory>

#include "StiWireProtocol.h"
#include "model/ScannerCore.h"

namespace sim {

class ScannerConnection : public stiwire::DeviceEndpoint {
public:
  explicit ScannerConnection(std::shared_ptr<ScannerCore> core);
  ~ScannerConnection() override;

  stiwire::Identity Identify() override;
  bool IsPresent() override;
  uint32_t Lock(uint32_t timeoutMs) override;
  uint32_t Unlock() override;
  stiwire::EscapeReply Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) override;

private:
  std::shared_ptr<ScannerCore> core_;
  ConnectionState state_;
};

}  // namespace sim
