/*
 * Adapts one client connection to the shared core: the constructor opens a connection state, each
 * call forwards it to the core, and the destructor closes it, giving up the device lock if this
 * connection held it.
 */
#include "model/ScannerConnection.h"

namespace sim {

// core_ is declared before state_, so it is already set when OpenConnection is called on it.
ScannerConnection::ScannerConnection(std::shared_ptr<ScannerCore> core)
    : core_(std::move(core)), state_(core_->OpenConnection()) {}

ScannerConnection::~ScannerConnection() { core_->CloseConnection(state_); }

stiwire::Identity ScannerConnection::Identify() { return core_->Identity(&state_); }

bool ScannerConnection::IsPresent() { return core_->ConnectionAlive(state_); }

uint32_t ScannerConnection::Lock(uint32_t timeoutMs) { return core_->Lock(state_, timeoutMs); }

uint32_t ScannerConnection::Unlock() { return core_->Unlock(state_); }

stiwire::EscapeReply ScannerConnection::Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) {
  return core_->Escape(state_, code, in, outSize);
}

}  // namespace sim
