#pragma once
#include <functional>
#include <string>

#include "app/CNamedMutex.h"

// Claims the scanner from the maker's capture application for the life of the tool. Only
// one old platform generation needed this handshake; everywhere else the claim succeeds at
// once and does nothing. (The platform check below never reports that generation here, so
// on this system no bridge call is made and no lock object is created.)
class CScannerClaim {
public:
  // Asks the bridge (model name, release flag); true when it agrees.
  using BridgeCall = std::function<bool(const std::string& modelName, bool release)>;

  CScannerClaim();
  // For tests: a platform check and a bridge of the caller's choice.
  CScannerClaim(std::function<bool()> needsHandshake, BridgeCall bridge);

  // Claims (release false) or releases (true). False only when the bridge refuses.
  bool ClaimScanner(const std::string& mutexName, const std::string& modelName, bool release);
  bool HoldsMutex() const { return mutex_.IsHeld(); }

  // Whether this platform is the generation that needs the handshake (never on Linux).
  static bool PlatformNeedsHandshake();

private:
  std::function<bool()> needsHandshake_;
  BridgeCall bridge_;
  CNamedMutex mutex_;
};
