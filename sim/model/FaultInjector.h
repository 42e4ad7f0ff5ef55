#pragma once
// Faults armed from outside. Each fault has a filter (an operation code, optionally the
// sub-code in byte 2 for the READ/SEND/vendor families, or any command), fires on the
// nth matching command and then on the following matching ones until its count is used
// up (count 0: until cleared). REQUEST SENSE is never counted nor failed, so the sense
// of an injected failure can always be fetched.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/SenseData.h"
#include "model/SimConfig.h"

namespace sim {

class Command;

enum class FaultKind {
  kSense,         // the command fails with the given sense, nothing is executed
  kHardware,      // sense 4/80/04 and the diagnostic result carries the code
  kShortRead,     // a data-in command returns fewer bytes: sense key 0, ILI, residue
  kDisconnect,    // the device leaves after answering `after` more commands
  kFlashWrite,    // a flash program command programs half its data and fails 3/0C/00
  kFlashBitFlip,  // a flash read returns one bit inverted (storage untouched)
  kSlowLink,      // link latency and speed replaced until cleared
};

struct Fault {
  int id = 0;
  FaultKind kind = FaultKind::kSense;
  int opcode = -1;   // -1: any command
  int subcode = -1;  // -1: any sub-code
  int nth = 1;
  int count = 1;     // 0: unlimited
  int seen = 0;      // matching commands so far
  int fired = 0;
  SenseData sense;
  uint32_t diagnosticCode = 0;
  int64_t residue = -1;    // short read: bytes not transferred (-1: half the length)
  int after = 0;           // disconnect
  bool stayAway = false;   // disconnect: do not come back until plugged in again
  int64_t address = -1;    // bit flip: byte address (-1: first byte read)
  int bit = 0;
  LinkConfig link;         // slow link
};

class FaultInjector {
public:
  // Parses and arms a fault from its control-interface description; throws
  // std::invalid_argument with a readable text on a bad description.
  int Arm(const nlohmann::json& description);
  void Clear();
  bool Empty() const { return faults_.empty(); }

  // A failure to answer this command with instead of running it (sense, hardware, short
  // read are returned; the caller applies them). Counts the command.
  std::optional<Fault> BeforeCommand(const Command& command);
  // True when the device must leave now: call with commandAnswered after every answered
  // command, and without it right after arming (a disconnect after 0 commands).
  bool DisconnectDue(bool commandAnswered, bool* stayAway);
  // Flash program of this command must fail.
  bool TakeFlashWriteFailure(const Command& command);
  // Flips a bit of a flash read in place when a bit-flip fault matches.
  void ApplyBitFlip(const Command& command, uint32_t address, std::vector<uint8_t>& data);
  std::optional<LinkConfig> SlowLink() const;

  nlohmann::json ToJson() const;

private:
  bool Matches(const Fault& fault, const Command& command) const;
  // Counts a match and answers whether the fault fires now.
  bool CountAndFire(Fault& fault);
  void DropSpent();

  std::vector<Fault> faults_;
  int nextId_ = 1;
  int disconnectCountdown_ = -1;
  bool disconnectStayAway_ = false;
};

}  // namespace sim
