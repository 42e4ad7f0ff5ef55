/*
 * Carries out JSON control requests on a DeviceState and renders parts of that state as JSON.
 * Apply reads the "op" string and hands the whole request to one helper. Each helper checks its
 * own fields and writes straight into state.paper, state.info, state.eeprom or the fault set. A
 * bad field throws std::invalid_argument built by Bad, and fields handled earlier in the same
 * request may already be applied by then. Most helpers apply only the fields a request contains,
 * so other settings keep their values. PaperJson and DeviceJson only read state, and PaperJson
 * samples the time-dependent sensor word at the current clock.
 */
#include "model/ControlInterface.h"

#include <cstdio>
#include <stdexcept>

#include "model/ByteCodec.h"
#include "model/DeviceState.h"
#include "model/JsonFields.h"
#include "model/WhiteScanReport.h"

namespace sim {

namespace {

using nlohmann::json;

// Upper bound on the tray count, used both when the count is set directly and when sheets are
// loaded on top.
constexpr int64_t kMaxSheets = 500;

// Returns the exception rather than throwing it, so each caller writes "throw Bad(...)".
std::invalid_argument Bad(const std::string& text) { return std::invalid_argument(text); }

// Maps analog reading names to byte offsets in the paper path's analog block. The static local is
// built once, on first use. Sensor uses these offsets to pin a byte, and analogRelease uses them
// to unpin it.
const std::map<std::string, size_t>& AnalogFields() {
  static const std::map<std::string, size_t> fields = {
      {"ussLevel", 7},           {"ussNoise", 8},           {"ussDetectPaper", 10},   {"ussFlags", 11},
      {"registThresholdLeft", 33}, {"registLuminantMid", 37}, {"registLuminantLeft", 38},
      {"registLuminantRight", 39}, {"registFlags", 40},      {"registValueMid", 41},
      {"registValueLeft", 42},   {"registValueRight", 43},
  };
  return fields;
}

// Accepts "P01" to "P03" or the integers 1 to 3 and returns 1-3. Any other string, a number
// outside 1-3, or another JSON type falls through to the throw.
int JamIndex(const json& value) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if (text == "P01") return 1;
    if (text == "P02") return 2;
    if (text == "P03") return 3;
  } else if (value.is_number_integer() && value.get<int>() >= 1 && value.get<int>() <= 3) {
    return value.get<int>();
  }
  throw Bad("jam must be \"P01\", \"P02\" or \"P03\"");
}

json Paper(DeviceState& state, const json& r) {
  auto& paper = state.paper;
  // Sets an absolute count between 0 and 500.
  if (r.contains("tray")) paper.traySheets = static_cast<int>(JsonFields::Integer(r, "tray", 0, 0, kMaxSheets));
  // Adds to the count after tray has been applied and clamps at kMaxSheets. For example, 450
  // sheets plus a load of 100 gives 500.
  if (r.contains("load")) {
    paper.traySheets = static_cast<int>(
        std::min<int64_t>(kMaxSheets, paper.traySheets + JsonFields::Integer(r, "load", 0, 0, kMaxSheets)));
  }
  // Runs after tray and load, so a request with tray 10, load 5 and remove true ends with 0
  // sheets.
  if (JsonFields::Flag(r, "remove", false)) paper.traySheets = 0;
  if (r.contains("jam")) paper.armedJam = JamIndex(r.at("jam"));
  // clearJam is handled after jam, so one request can arm a jam and then clear it.
  if (JsonFields::Flag(r, "clearJam", false)) paper.ClearJam();
  // The contains checks keep these fields unchanged when a request omits them. The Flag default is
  // used only when the field is absent.
  if (r.contains("doubleFeed")) paper.armedDoubleFeed = JsonFields::Flag(r, "doubleFeed", false);
  if (r.contains("sheetInPath")) paper.sheetInPath = JsonFields::Flag(r, "sheetInPath", false);
  if (r.contains("ejectBusyReads")) {
    paper.ejectBusyReads = static_cast<int>(JsonFields::Integer(r, "ejectBusyReads", 0, 0, 1'000'000));
  }
  // The reply carries the resulting paper state, so the caller sees the effect of every field at
  // once.
  return {{"ok", true}, {"paper", ControlInterface::PaperJson(state)}};
}

json Cover(DeviceState& state, const json& r) {
  // open defaults to true and which defaults to "front", so a bare cover request opens the front
  // cover.
  const bool open = JsonFields::Flag(r, "open", true);
  const std::string which = r.value("which", "front");
  if (which == "front") {
    state.paper.coverOpen = open;
  } else if (which == "back") {
    state.paper.backCoverOpen = open;
  } else {
    throw Bad("cover 'which' must be \"front\" or \"back\"");
  }
  // Opening the cover gives access to a jammed sheet; closing it again clears the jam.
  if (!open && state.paper.jammed) state.paper.ClearJam();
  return {{"ok", true}};
}

json Key(DeviceState& state, const json& r) {
  if (!r.contains("key") || !r.at("key").is_string()) throw Bad("'key' names the key");
  const std::string name = r.at("key").get<std::string>();
  // BitByName resolves any paper-path name. The kKeys mask keeps only the four key bits, so sensor
  // names and unknown names (bit 0) are rejected.
  const uint32_t bit = PaperPath::BitByName(name);
  constexpr uint32_t kKeys = PaperPath::kStartKey | PaperPath::kStopKey | PaperPath::kFunctionKey | PaperPath::kPowerKey;
  if ((bit & kKeys) == 0) throw Bad("unknown key '" + name + "' (start, stop, function, power)");
  // pressed defaults to true. A release clears only this key's bit, so other held keys stay
  // pressed.
  if (JsonFields::Flag(r, "pressed", true)) {
    state.paper.keysPressed |= bit;
  } else {
    state.paper.keysPressed &= ~bit;
  }
  return {{"ok", true}};
}

// A name starting with a digit is read as a bit number from 0 to 31, so "5" gives 0x20. Any other
// name is looked up, and a zero result means the name is unknown.
uint32_t SensorBit(const std::string& name) {
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
    const int64_t number = JsonFields::Integer(json(name), "bits");
    if (number < 0 || number > 31) throw Bad("sensor bit number out of range");
    return 1u << number;
  }
  const uint32_t bit = PaperPath::BitByName(name);
  if (bit == 0) throw Bad("unknown sensor '" + name + "'");
  return bit;
}

json Sensor(DeviceState& state, const json& r) {
  auto& paper = state.paper;
  if (r.contains("bits")) {
    if (!r.at("bits").is_object()) throw Bad("'bits' maps sensor names or bit numbers to true/false");
    // Each entry sets or clears one bit in extraBits. Entries handled before a bad entry stay
    // applied.
    for (const auto& [name, on] : r.at("bits").items()) {
      if (!on.is_boolean()) throw Bad("sensor bit values are true or false");
      const uint32_t bit = SensorBit(name);
      paper.extraBits = on.get<bool>() ? (paper.extraBits | bit) : (paper.extraBits & ~bit);
    }
  }
  if (r.contains("analog")) {
    for (const auto& [name, value] : r.at("analog").items()) {
      auto it = AnalogFields().find(name);
      if (it == AnalogFields().end()) throw Bad("unknown analog reading '" + name + "'");
      // The value must be 0-255. Marking the offset in analogFixed makes readings use analogBase
      // for that byte until it is released.
      paper.analogBase[it->second] = static_cast<uint8_t>(JsonFields::Integer(r.at("analog"), name.c_str(), 0, 0, 255));
      paper.analogFixed.set(it->second);
    }
  }
  if (r.contains("analogBytes")) {
    for (const auto& [index, value] : r.at("analogBytes").items()) {
      // JSON object keys are strings, so the byte index is parsed as an integer and bounded by
      // kAnalogBlockSize.
      const int64_t at = JsonFields::Integer(json(index), "analogBytes");
      if (at < 0 || at >= static_cast<int64_t>(PaperPath::kAnalogBlockSize)) throw Bad("analog byte index out of range");
      paper.analogBase[at] = static_cast<uint8_t>(JsonFields::Integer(r.at("analogBytes"), index.c_str(), 0, 0, 255));
      paper.analogFixed.set(static_cast<size_t>(at));
    }
  }
  if (r.contains("analogRelease")) {
    // Measured again instead of fixed: by name or byte index.
    for (const auto& item : r.at("analogRelease")) {
      size_t at = 0;
      // A string that names an analog field uses that field's offset. Anything else, including a
      // numeric string, is parsed as a byte index.
      if (item.is_string() && AnalogFields().count(item.get<std::string>())) {
        at = AnalogFields().at(item.get<std::string>());
      } else {
        const int64_t index = JsonFields::Integer(item, "analogRelease");
        if (index < 0 || index >= static_cast<int64_t>(PaperPath::kAnalogBlockSize)) throw Bad("analog byte index out of range");
        at = static_cast<size_t>(index);
      }
      paper.analogFixed.reset(at);
    }
  }
  if (r.contains("adc")) {
    for (const auto& [index, value] : r.at("adc").items()) {
      // Channel numbers come from the object's keys and must be below kAdcChannels.
      const int64_t channel = JsonFields::Integer(json(index), "adc");
      if (channel < 0 || channel >= static_cast<int64_t>(PaperPath::kAdcChannels)) throw Bad("ADC channel out of range");
      paper.adcBase[channel] = static_cast<uint8_t>(JsonFields::Integer(r.at("adc"), index.c_str(), 0, 0, 255));
      // adcFixed holds one bit per ADC channel, so channel 3 sets 0x0008.
      paper.adcFixed |= static_cast<uint16_t>(1u << channel);
    }
  }
  if (r.contains("adcRelease")) {
    for (const auto& channel : r.at("adcRelease")) {
      const int64_t number = JsonFields::Integer(channel, "adcRelease");
      if (number < 0 || number >= static_cast<int64_t>(PaperPath::kAdcChannels)) throw Bad("ADC channel out of range");
      // Clearing the channel's bit leaves its adcBase value stored but no longer used as fixed.
      paper.adcFixed &= static_cast<uint16_t>(~(1u << number));
    }
  }
  // Pins the double-feed sensor value. dfdRelease is handled afterwards, so a request with both
  // stores the value but leaves it unpinned.
  if (r.contains("dfdValue")) {
    paper.dfdSensorValue = static_cast<uint16_t>(JsonFields::Integer(r, "dfdValue", 0, 0, 0xFFFF));
    paper.dfdFixed = true;
  }
  if (JsonFields::Flag(r, "dfdRelease", false)) paper.dfdFixed = false;
  return {{"ok", true}};
}

// What the sheets on the tray are, and whether the white plate is in the path.
json Target(DeviceState& state, const json& r) {
  auto& paper = state.paper;
  // The sheet kind must be a known name. position is limited to 1-3, and plate is a flag; each
  // applies only when present.
  if (r.contains("sheet")) {
    if (!r.at("sheet").is_string()) throw Bad("'sheet' names the kind of sheet");
    const auto kind = SheetType::KindByName(r.at("sheet").get<std::string>());
    if (!kind) {
      throw Bad("unknown sheet '" + r.at("sheet").get<std::string>() +
                "' (plain-paper, white-sheet, shading-sheet, registration-chart, scale-chart)");
    }
    paper.sheetKind.kind = *kind;
  }
  if (r.contains("position")) paper.sheetKind.position = static_cast<int>(JsonFields::Integer(r, "position", 2, 1, 3));
  if (r.contains("plate")) paper.platePresent = JsonFields::Flag(r, "plate", false);
  // The reply echoes the resulting sheet, position and plate, including those the request left
  // unchanged.
  return {{"ok", true},
          {"sheet", SheetType::Name(paper.sheetKind.kind)},
          {"position", paper.sheetKind.position},
          {"plate", paper.platePresent}};
}

json Event(DeviceState& state, const json& r) {
  if (!r.contains("text") || !r.at("text").is_string()) throw Bad("'text' is the event text");
  const std::string text = r.at("text").get<std::string>();
  // Text must have 1 to kDescriptorSize characters and is zero-padded, so "JOB" becomes J, O, B
  // and five zero bytes.
  if (text.empty() || text.size() > DeviceInfo::kDescriptorSize) throw Bad("event text must have 1 to 8 characters");
  std::array<uint8_t, DeviceInfo::kDescriptorSize> event{};
  std::copy(text.begin(), text.end(), event.begin());
  // Queued at the back. ReadDescriptorId takes events from the front, so the host reads them in
  // the order they were added.
  state.info.descriptorEvents.push_back(event);
  return {{"ok", true}, {"pending", state.info.descriptorEvents.size()}};
}

json Parts(DeviceState& state, const json& r) {
  // The whole list is replaced. It is built and checked in full first, so a bad entry leaves the
  // old list unchanged.
  if (!r.contains("parts") || !r.at("parts").is_array()) throw Bad("'parts' is a list of {name, version}");
  std::vector<PartVersion> parts;
  for (const auto& entry : r.at("parts")) {
    const std::string name = entry.value("name", "");
    const std::string version = entry.value("version", "");
    if (name.empty() || name.size() > 16 || version.size() > 8) throw Bad("part name 1-16, version up to 8 characters");
    parts.push_back({name, version});
  }
  // The + 1 leaves room for the MAIN entry that comes before these parts, so at most kMaxParts - 1
  // entries are accepted.
  if (parts.size() + 1 > DeviceInfo::kMaxParts) throw Bad("too many parts");
  state.info.parts = std::move(parts);
  return {{"ok", true}};
}

// The code may have up to 4 characters. Without a time, the record keeps a zero date and time and
// carries only the code.
TimeLogRecord ParseLogRecord(const json& entry) {
  TimeLogRecord record;
  const std::string code = entry.value("code", "");
  if (code.size() > 4) throw Bad("error code has at most 4 characters");
  record.code = code;
  const std::string time = entry.value("time", "");
  if (!time.empty()) {
    int y, mo, d, h, mi, s;
    // All six numbers must parse, and each must fall within the ranges checked here.
    if (std::sscanf(time.c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6 || y < 0 || y > 9999 ||
        mo < 0 || mo > 12 || d < 0 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
      throw Bad("time must read \"YYYY/MM/DD hh:mm:ss\"");
    }
    // Rebuilds the record in field order, year through second, then code.
    record = {static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d), static_cast<uint8_t>(h),
              static_cast<uint8_t>(mi), static_cast<uint8_t>(s), code};
  }
  return record;
}

// records replaces the whole log, and add inserts one record at the front because the log is kept
// newest first. records is handled first, so a request with both puts the added record on top of
// the new list.
json ErrorLog(DeviceState& state, const json& r) {
  if (r.contains("records")) {
    std::vector<TimeLogRecord> records;
    for (const auto& entry : r.at("records")) records.push_back(ParseLogRecord(entry));
    state.info.errorLog = std::move(records);
  }
  if (r.contains("add")) state.info.errorLog.insert(state.info.errorLog.begin(), ParseLogRecord(r.at("add")));
  return {{"ok", true}, {"records", state.info.errorLog.size()}};
}

json Imprinter(DeviceState& state, const json& r) {
  // Each field defaults to its current value, so fields left out of the request keep their values.
  state.info.imprinterInstalled = JsonFields::Flag(r, "installed", state.info.imprinterInstalled);
  state.info.imprinterHeadDetected = JsonFields::Flag(r, "headDetected", state.info.imprinterHeadDetected);
  state.info.imprinterVersion = static_cast<uint8_t>(JsonFields::Integer(r, "version", state.info.imprinterVersion, 0, 255));
  return {{"ok", true}};
}

json Eeprom(DeviceState& state, const json& r) {
  if (r.contains("bytes")) {
    std::vector<uint8_t> bytes;
    try {
      // Any decoding failure, or a "bytes" value that is not a string, is rethrown as
      // invalid_argument.
      bytes = ByteCodec::FromHex(r.at("bytes").get<std::string>());
    } catch (const std::exception&) {
      throw Bad("'bytes' must be hexadecimal text");
    }
    // The decoded data must be exactly SerialEeprom::kSize bytes. Partial writes are not accepted.
    if (bytes.size() != SerialEeprom::kSize) throw Bad("'bytes' must hold 256 bytes");
    std::array<uint8_t, SerialEeprom::kSize> contents{};
    std::copy(bytes.begin(), bytes.end(), contents.begin());
    state.eeprom.SetBytes(contents);
  }
  // The reply always carries the current contents, so a request without bytes acts as a read.
  return {{"ok", true}, {"bytes", ByteCodec::ToHex(state.eeprom.Bytes())}};
}

}  // namespace

json ControlInterface::Apply(DeviceState& state, const json& request) {
  // A missing or non-string "op" throws nlohmann's json exception rather than
  // std::invalid_argument.
  const std::string op = request.at("op").get<std::string>();
  if (op == "paper") return Paper(state, request);
  if (op == "cover") return Cover(state, request);
  if (op == "key") return Key(state, request);
  if (op == "sensor") return Sensor(state, request);
  // The fault set parses the request itself, and the reply returns the id it gives the armed
  // fault.
  if (op == "fault") return {{"ok", true}, {"id", state.faults.Arm(request)}};
  if (op == "clear-faults") {
    state.faults.Clear();
    // Clearing faults also resets the diagnostic code.
    state.info.diagnosticCode = 0;
    return {{"ok", true}};
  }
  if (op == "event") return Event(state, request);
  if (op == "parts") return Parts(state, request);
  if (op == "errorlog") return ErrorLog(state, request);
  if (op == "imprinter") return Imprinter(state, request);
  if (op == "eeprom") return Eeprom(state, request);
  if (op == "target") return Target(state, request);
  if (op == "truth") {
    json truth = state.truth->ToJson();
    // The physics seed is added next to the truth values, so a caller can reproduce the same
    // physics.
    truth["seed"] = state.PhysicsSeed();
    return {{"ok", true}, {"truth", truth}};
  }
  if (op == "white-report") {
    // The report is computed from the truth, the seed and the current adjustment data.
    return {{"ok", true},
            {"report", WhiteScanReport::Compute(*state.truth, state.PhysicsSeed(), state.adjust.adjustData)}};
  }
  throw Bad("unknown op '" + op + "'");
}

json ControlInterface::PaperJson(const DeviceState& state) {
  const auto& p = state.paper;
  char word[16];
  // Eight uppercase hex digits, so a sensor word of 0x1A2B renders as "00001A2B". The value
  // depends on the time, so it is sampled once at the current clock.
  std::snprintf(word, sizeof word, "%08X", p.SensorWord(PaperPath::Clock::now()));
  return {
      {"traySheets", p.traySheets},       {"coverOpen", p.coverOpen},       {"backCoverOpen", p.backCoverOpen},
      {"sheetInPath", p.sheetInPath},     {"jammed", p.jammed},             {"armedJam", p.armedJam},
      {"doubleFeed", p.doubleFeed},       {"keysPressed", p.keysPressed},   {"sensorWord", word},
      {"mainMotorSpeed", p.mainMotorSpeed}, {"mainMotorFlags", p.mainMotorFlags}, {"pickMotorOn", p.pickMotorOn},
      {"pickMotorFlags", p.pickMotorFlags}, {"jogSpeed", p.jogSpeed},       {"flatbedMotorOn", p.flatbedMotorOn},
      {"outputBits", p.outputBits},       {"lamps", p.lamps},               {"lampMode", p.lampMode},
      {"fanOn", p.fanOn},                 {"analog", ByteCodec::ToHex(p.AnalogBlock(state.adjust.lightSetting))},
      {"adc", ByteCodec::ToHex(p.AdcChannels(state.adjust.lightSetting))},
      {"dfdSensorValue", p.dfdSensorValue}, {"ejectBusyReads", p.ejectBusyReads},
      {"sheet", SheetType::Name(p.sheetKind.kind)}, {"chartPosition", p.sheetKind.position},
      {"platePresent", p.platePresent},
  };
}

json ControlInterface::DeviceJson(const DeviceState& state) {
  const auto& i = state.info;
  json windows = json::object();
  // JSON object keys must be strings, so window ids and page codes become decimal text, with their
  // bytes as hex.
  for (const auto& [id, descriptor] : state.scan.windows) windows[std::to_string(id)] = ByteCodec::ToHex(descriptor);
  json pages = json::object();
  for (const auto& [code, record] : state.scan.scanModePages) pages[std::to_string(code)] = ByteCodec::ToHex(record);
  return {
      {"diagnosticCode", i.diagnosticCode},
      {"measurementUnit", state.measurementUnit},
      {"powerLedBlinking", i.powerLedBlinking},
      {"descriptorId", ByteCodec::ToHex(i.descriptorId)},
      {"pendingEvents", i.descriptorEvents.size()},
      {"dfdAdjustMode", i.dfdAdjustMode},
      {"control54", i.control54},
      {"imprinter", {{"installed", i.imprinterInstalled}, {"headDetected", i.imprinterHeadDetected},
                     {"version", i.imprinterVersion}, {"atExchangePosition", i.imprinterAtExchange},
                     {"flushes", i.imprinterFlushes}, {"discharges", i.imprinterDischarges}}},
      {"lastE9", {{"parameter", i.lastE9Parameter}, {"data", ByteCodec::ToHex(i.lastE9Block)}}},
      {"driverMode", i.driverMode},
      {"driverValue", i.driverValue},
      {"windows", windows},
      {"scanModePages", pages},
      {"pageActive", state.scan.pageActive},
  };
}

}  // namespace sim
