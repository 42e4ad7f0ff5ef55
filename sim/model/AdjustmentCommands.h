#pragma once
// Stored adjustments and analog readings: adjust data (E0h/E1h), the E9h block, and the
// vendor FFh sub-commands for light adjust data, double-feed data, scale rate,
// registration sets, feed sensor values, parameters and the analog/converter reads.
namespace sim {

class CommandDispatcher;

class AdjustmentCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
