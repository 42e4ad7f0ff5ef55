#pragma once
// READ MEMORY (3Bh) and WRITE MEMORY (3Ch) over the device's address space.
namespace sim {

class CommandDispatcher;

class MemoryCommands {
public:
  static void Register(CommandDispatcher& dispatcher);
};

}  // namespace sim
