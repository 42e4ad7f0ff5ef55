/*
 * Keeps the armed faults in arming order and decides, at each hook the command path calls, whether
 * one fires. Arm parses a JSON description into a Fault and appends it. BeforeCommand,
 * TakeFlashWriteFailure and ApplyBitFlip each count the matching faults of their kinds through
 * CountAndFire, then drop the spent ones. Disconnects run on one shared countdown that
 * DisconnectDue decrements per answered command. Clear empties the list but keeps the id counter,
 * so ids stay unique.
 */
#include "model/FaultInjector.h"

#include <algorithm>
#include <stdexcept>

#include "model/Command.h"
#include "model/JsonFields.h"

namespace sim {

namespace {

// Inverse of KindName; the two name tables must stay in step so that a kind listed by ToJson can
// be armed again.
FaultKind KindFromName(const std::string& name) {
  if (name == "sense") return FaultKind::kSense;
  if (name == "hardware") return FaultKind::kHardware;
  if (name == "short-read") return FaultKind::kShortRead;
  if (name == "disconnect") return FaultKind::kDisconnect;
  if (name == "flash-write") return FaultKind::kFlashWrite;
  if (name == "flash-bitflip") return FaultKind::kFlashBitFlip;
  if (name == "slow-link") return FaultKind::kSlowLink;
  throw std::invalid_argument("unknown fault kind '" + name + "'");
}

const char* KindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kSense: return "sense";
    case FaultKind::kHardware: return "hardware";
    case FaultKind::kShortRead: return "short-read";
    case FaultKind::kDisconnect: return "disconnect";
    case FaultKind::kFlashWrite: return "flash-write";
    case FaultKind::kFlashBitFlip: return "flash-bitflip";
    case FaultKind::kSlowLink: return "slow-link";
  }
  return "?";
}

// A missing field gives the fallback; a present one must lie in [low, high], bounds included, or
// the parse throws.
int64_t Field(const nlohmann::json& d, const char* field, int64_t fallback, int64_t low, int64_t high) {
  return JsonFields::Integer(d, field, fallback, low, high);
}

}  // namespace

int FaultInjector::Arm(const nlohmann::json& d) {
  if (!d.is_object() || !d.contains("kind") || !d.at("kind").is_string()) {
    throw std::invalid_argument("a fault needs a 'kind'");
  }
  Fault fault;
  fault.kind = KindFromName(d.at("kind").get<std::string>());
  // By default a fault matches any opcode and sub-code and fires once, on the first match; count 0
  // is allowed and means unlimited.
  fault.opcode = static_cast<int>(Field(d, "opcode", -1, -1, 255));
  fault.subcode = static_cast<int>(Field(d, "subcode", -1, -1, 255));
  fault.nth = static_cast<int>(Field(d, "nth", 1, 1, 1'000'000'000));
  fault.count = static_cast<int>(Field(d, "count", 1, 0, 1'000'000'000));
  switch (fault.kind) {
    case FaultKind::kSense:
      if (!d.contains("key")) throw std::invalid_argument("a sense fault needs its 'key'");
      fault.sense.key = static_cast<uint8_t>(Field(d, "key", 0, 0, 15));
      fault.sense.asc = static_cast<uint8_t>(Field(d, "asc", 0, 0, 255));
      fault.sense.ascq = static_cast<uint8_t>(Field(d, "ascq", 0, 0, 255));
      fault.sense.information = static_cast<uint32_t>(Field(d, "information", 0, 0, 0xFFFFFFFFll));
      fault.sense.ili = JsonFields::Flag(d, "ili", false);
      if (!fault.sense.IsFailure()) throw std::invalid_argument("a sense fault needs a key, ASC or ILI");
      break;
    case FaultKind::kHardware:
      fault.sense = sense::kHardwareFault;
      fault.diagnosticCode = static_cast<uint32_t>(Field(d, "code", 0x0E20, 0, 0xFFFFFFFFll));
      break;
    case FaultKind::kShortRead:
      fault.residue = Field(d, "residue", -1, -1, 0xFFFFFF);
      break;
    case FaultKind::kDisconnect:
      fault.after = static_cast<int>(Field(d, "after", 0, 0, 1'000'000'000));
      fault.stayAway = JsonFields::Flag(d, "stayAway", false);
      break;
    case FaultKind::kFlashWrite:
      // Without an opcode, the filter falls back to 2Dh, the opcode FlashCommands registers for
      // flash WRITE; the bit-flip case below likewise uses 2Eh, flash READ.
      if (fault.opcode < 0) fault.opcode = 0x2D;
      break;
    case FaultKind::kFlashBitFlip:
      if (fault.opcode < 0) fault.opcode = 0x2E;
      fault.address = Field(d, "address", -1, -1, 0xFFFFFFFFll);
      fault.bit = static_cast<int>(Field(d, "bit", 0, 0, 7));
      break;
    case FaultKind::kSlowLink:
      fault.link.latencyMicros = static_cast<uint32_t>(Field(d, "latencyMicros", 125, 0, 60'000'000));
      fault.link.bytesPerSecond = static_cast<uint64_t>(Field(d, "bytesPerSecond", 0, 0, 1'000'000'000'000ll));
      break;
  }
  // Ids are handed out only after the whole description has parsed, so a rejected description uses
  // no id.
  fault.id = nextId_++;
  if (fault.kind == FaultKind::kDisconnect) {
    // Counted per answered command from now on; the latest arming wins.
    disconnectCountdown_ = fault.after;
    disconnectStayAway_ = fault.stayAway;
  }
  faults_.push_back(fault);
  return fault.id;
}

void FaultInjector::Clear() {
  faults_.clear();
  disconnectCountdown_ = -1;
}

bool FaultInjector::Matches(const Fault& fault, const Command& command) const {
  if (fault.opcode >= 0 && command.Opcode() != fault.opcode) return false;
  // A sub-code filter needs byte 2, so a CDB shorter than 3 bytes never matches it.
  if (fault.subcode >= 0 && (command.CdbLength() < 3 || command.Byte(2) != fault.subcode)) return false;
  return true;
}

bool FaultInjector::CountAndFire(Fault& fault) {
  // Example with nth 3 and count 2: matches 1 and 2 do not fire, matches 3 and 4 fire, and later
  // matches do not, while seen keeps counting.
  ++fault.seen;
  if (fault.seen < fault.nth) return false;
  if (fault.count != 0 && fault.fired >= fault.count) return false;
  ++fault.fired;
  return true;
}

void FaultInjector::DropSpent() {
  std::erase_if(faults_, [](const Fault& f) {
    // Slow-link faults leave only through Clear, and disconnect faults through Clear or
    // DisconnectDue; a count of 0 also keeps a fault.
    const bool counted = f.kind != FaultKind::kSlowLink && f.kind != FaultKind::kDisconnect;
    return counted && f.count != 0 && f.fired >= f.count;
  });
}

std::optional<Fault> FaultInjector::BeforeCommand(const Command& command) {
  std::optional<Fault> chosen;
  for (auto& fault : faults_) {
    // Short-read faults apply only to data-in commands; on any other command they are neither
    // matched nor counted.
    const bool commandFault = fault.kind == FaultKind::kSense || fault.kind == FaultKind::kHardware ||
                              (fault.kind == FaultKind::kShortRead && command.Direction() == DataDirection::kIn);
    if (!commandFault || !Matches(fault, command)) continue;
    // Every matching fault is counted, even after one was chosen, so each nth keeps pace; only the
    // first to fire, in arming order, is returned.
    if (CountAndFire(fault) && !chosen) chosen = fault;
  }
  DropSpent();
  return chosen;
}

bool FaultInjector::DisconnectDue(bool commandAnswered, bool* stayAway) {
  if (disconnectCountdown_ < 0) return false;
  // Example with after 2: a call without an answered command leaves 2, and two answered commands
  // reach 0, so the device leaves. With after 0, the call right after arming fires at once.
  if (disconnectCountdown_ > 0 && commandAnswered) --disconnectCountdown_;
  if (disconnectCountdown_ != 0) return false;
  // Firing disarms the countdown and removes every disconnect record; stayAway is written only on
  // this path.
  disconnectCountdown_ = -1;
  *stayAway = disconnectStayAway_;
  std::erase_if(faults_, [](const Fault& f) { return f.kind == FaultKind::kDisconnect; });
  return true;
}

bool FaultInjector::TakeFlashWriteFailure(const Command& command) {
  bool fire = false;
  for (auto& fault : faults_) {
    // All matching flash-write faults are counted; the program fails when any of them fires.
    if (fault.kind == FaultKind::kFlashWrite && Matches(fault, command) && CountAndFire(fault)) fire = true;
  }
  DropSpent();
  return fire;
}

void FaultInjector::ApplyBitFlip(const Command& command, uint32_t address, std::vector<uint8_t>& data) {
  for (auto& fault : faults_) {
    if (fault.kind != FaultKind::kFlashBitFlip || !Matches(fault, command) || data.empty()) continue;
    size_t index = 0;
    if (fault.address >= 0) {
      // With a fixed address, a read that does not contain it leaves the fault uncounted. For
      // example, a 16-byte read at 10000000h with fault address 10000005h flips byte 5, and
      // address -1 picks byte 0.
      if (fault.address < address || fault.address - address >= static_cast<int64_t>(data.size())) continue;
      index = static_cast<size_t>(fault.address - address);
    }
    if (CountAndFire(fault)) data[index] ^= static_cast<uint8_t>(1u << fault.bit);
  }
  DropSpent();
}

std::optional<LinkConfig> FaultInjector::SlowLink() const {
  std::optional<LinkConfig> link;
  for (const auto& fault : faults_) {
    // The most recently armed slow-link fault wins, since each later one overwrites the earlier.
    if (fault.kind == FaultKind::kSlowLink) link = fault.link;
  }
  return link;
}

nlohmann::json FaultInjector::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& f : faults_) {
    nlohmann::json j{{"id", f.id}, {"kind", KindName(f.kind)}, {"nth", f.nth}, {"count", f.count},
                     {"seen", f.seen}, {"fired", f.fired}};
    if (f.opcode >= 0) j["opcode"] = f.opcode;
    if (f.subcode >= 0) j["subcode"] = f.subcode;
    switch (f.kind) {
      case FaultKind::kSense:
      case FaultKind::kHardware:
        j["sense"] = f.sense.Describe();
        if (f.kind == FaultKind::kHardware) j["code"] = f.diagnosticCode;
        break;
      case FaultKind::kShortRead:
        j["residue"] = f.residue;
        break;
      case FaultKind::kDisconnect:
        // Reports the shared live countdown, not the armed after value, so every disconnect record
        // shows the same remaining count.
        j["after"] = disconnectCountdown_;
        j["stayAway"] = f.stayAway;
        break;
      case FaultKind::kFlashBitFlip:
        j["address"] = f.address;
        j["bit"] = f.bit;
        break;
      case FaultKind::kSlowLink:
        j["latencyMicros"] = f.link.latencyMicros;
        j["bytesPerSecond"] = f.link.bytesPerSecond;
        break;
      case FaultKind::kFlashWrite:
        break;
    }
    list.push_back(j);
  }
  return list;
}

}  // namespace sim
