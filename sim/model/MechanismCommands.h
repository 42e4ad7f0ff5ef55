#pragma once
// Motors, lamps, output bits, the sensor status word and the small vendor switches
// (fan, double-feed adjust mode, imprinter).
namespace sim {

class CommandDispatcher;

class MechanismCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
