#pragma once
// TEST UNIT READY, INQUIRY (standard data and the vendor geometry page), SET
// MEASUREMENT UNIT and RECEIVE DIAGNOSTIC RESULTS.
namespace sim {

class CommandDispatcher;

class IdentityCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
