#include "app/CScannerClaim.h"

#include "app/CBridgeLibrary.h"

bool CScannerClaim::PlatformNeedsHandshake() {
  // The handshake belongs to one version of another platform; this one never is it.
  return false;
}

CScannerClaim::CScannerClaim()
    : CScannerClaim(&CScannerClaim::PlatformNeedsHandshake,
                    [](const std::string& model, bool release) {
                      return CBridgeLibrary::Request(model, release);
                    }) {}

CScannerClaim::CScannerClaim(std::function<bool()> needsHandshake, BridgeCall bridge)
    : needsHandshake_(std::move(needsHandshake)), bridge_(std::move(bridge)) {}

bool CScannerClaim::ClaimScanner(const std::string& mutexName, const std::string& modelName,
                                 bool release) {
  if (modelName.empty()) return true;
  if (!needsHandshake_()) return true;
  if (!bridge_(modelName, release)) return false;
  if (release) {
    mutex_.Release();
  } else if (!mutex_.IsHeld()) {
    // An object that already exists is left to its holder; the start carries on.
    mutex_.Create(mutexName);
  }
  return true;
}
