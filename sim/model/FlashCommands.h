#pragma once
// ERASE (2Ch), WRITE (2Dh) and READ (2Eh) of the program flash. Erasing and programming
// belong to the boot loader; the application firmware refuses them.
#include <cstdint>

namespace sim {

class CommandDispatcher;

class FlashCommands {
public:
  static void Register(CommandDispatcher& dispatcher);

  // Device time of flash work, as a NOR part of this size takes it.
  static constexpr uint64_t kEraseMicrosPer64K = 250'000;
  static constexpr uint64_t kProgramMicrosPerByte = 5;
};

}  // namespace sim
