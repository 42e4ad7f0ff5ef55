#pragma once
// Operation code to handler table. Families that carry a sub-code in byte 2 (READ and
// SEND data types, the vendor FFh commands) have a second table. An unknown operation
// code answers "invalid operation code", an unknown sub-code "invalid field in CDB"; in
// boot mode only the boot loader's commands are known.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace sim {

class Command;
class DeviceState;

using CommandHandler = std::function<std::vector<uint8_t>(DeviceState&, const Command&)>;

enum class Availability { kApplication, kEverywhere };

class CommandDispatcher {
public:
  // Registers every command of the device.
  CommandDispatcher();

  void Register(uint8_t opcode, CommandHandler handler, Availability availability = Availability::kApplication);
  void RegisterSub(uint8_t opcode, uint8_t sub, CommandHandler handler,
                   Availability availability = Availability::kApplication);

  // Runs the command; failures are thrown as CheckCondition.
  std::vector<uint8_t> Dispatch(DeviceState& state, const Command& command) const;

private:
  struct Entry {
    CommandHandler handler;
    Availability availability;
  };
  std::map<uint8_t, Entry> plain_;
  std::map<uint8_t, std::map<uint8_t, Entry>> families_;
};

}  // namespace sim
