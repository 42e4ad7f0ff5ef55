#pragma once
// Scan set-up and paper movement: SET WINDOW (24h), DEFINE / GET SCAN MODE (D6h / D5h),
// SCAN (1Bh), OBJECT POSITION (31h) and the device's own shading run (C2h / C5h).
namespace sim {

class CommandDispatcher;

class ScanCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
