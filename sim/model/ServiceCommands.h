#pragma once
// Service housekeeping: part versions, the error (time) log, the initialisation and
// reset commands, and the restarts (boot loader, boot mode change, reselect).
namespace sim {

class CommandDispatcher;

class ServiceCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
