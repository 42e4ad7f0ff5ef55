/*
 * Builds the device's command tables and routes each received command to one handler. The
 * constructor fills both tables by calling each command group's Register, and those call back into
 * Register or RegisterSub here. Registering the same key again replaces the earlier entry.
 * Dispatch looks in the family table first, so an opcode with any sub-code entries never reaches
 * the plain table. The boot-mode check runs only after an entry is found. Every rejection is
 * thrown as CheckCondition, and the handler's returned bytes become the data-in.
 */
#include "model/CommandDispatcher.h"

#include "model/AdjustmentCommands.h"
#include "model/CheckCondition.h"
#include "model/Command.h"
#include "model/DataTransferCommands.h"
#include "model/DeviceState.h"
#include "model/FlashCommands.h"
#include "model/IdentityCommands.h"
#include "model/MechanismCommands.h"
#include "model/MemoryCommands.h"
#include "model/ScanCommands.h"
#include "model/ServiceCommands.h"

namespace sim {

CommandDispatcher::CommandDispatcher() {
  IdentityCommands::Register(*this);
  DataTransferCommands::Register(*this);
  FlashCommands::Register(*this);
  MemoryCommands::Register(*this);
  ScanCommands::Register(*this);
  AdjustmentCommands::Register(*this);
  MechanismCommands::Register(*this);
  ServiceCommands::Register(*this);
}

void CommandDispatcher::Register(uint8_t opcode, CommandHandler handler, Availability availability) {
  plain_[opcode] = Entry{std::move(handler), availability};
}

void CommandDispatcher::RegisterSub(uint8_t opcode, uint8_t sub, CommandHandler handler, Availability availability) {
  families_[opcode][sub] = Entry{std::move(handler), availability};
}

std::vector<uint8_t> CommandDispatcher::Dispatch(DeviceState& state, const Command& command) const {
  const Entry* entry = nullptr;
  if (auto family = families_.find(command.Opcode()); family != families_.end()) {
    auto sub = family->second.find(command.Byte(2));
    if (sub == family->second.end()) {
      // In boot mode an unknown sub-code gets the same answer as an unknown operation code.
      // Outside boot mode it is an invalid field in the CDB.
      if (state.bootMode) throw CheckCondition{sense::kInvalidOpcode};
      throw CheckCondition{sense::kInvalidCdb};
    }
    entry = &sub->second;
  } else if (auto plain = plain_.find(command.Opcode()); plain != plain_.end()) {
    entry = &plain->second;
  } else {
    throw CheckCondition{sense::kInvalidOpcode};
  }
  // In boot mode, an entry that is not registered as kEverywhere gets the same sense as an opcode
  // that was never registered.
  if (state.bootMode && entry->availability != Availability::kEverywhere) {
    throw CheckCondition{sense::kInvalidOpcode};
  }
  // Exceptions from the handler, including CheckCondition, pass through unchanged.
  return entry->handler(state, command);
}

}  // namespace sim
