/*
 * Converts the persistent part of a DeviceState to and from a JSON document, and builds a readable
 * summary of a state. Encode writes the service pages, adjustment tables, parts, error log,
 * imprinter data, vendor bytes, EEPROM and the flash blocks that are not erased. Decode reads the
 * same members back, checking each for presence, type and exact byte length. It throws a
 * runtime_error prefixed "damaged state:" at the first problem. Byte tables travel as hex strings,
 * while shading tables and flash blocks use Base64. Describe only reads the state and adds derived
 * values such as counters and the programmed bytes per flash block.
 */
#include "model/StateCodec.h"

#include <stdexcept>

#include "model/ByteCodec.h"
#include "model/DeviceState.h"
#include "model/FlashMap.h"

namespace sim {

namespace {

using nlohmann::json;

// Every decode failure is built here, so callers catch one exception type whose message always
// starts the same way.
std::runtime_error Damaged(const std::string& what) { return std::runtime_error("damaged state: " + what); }

// Refuses a value that is not an object as well as an absent name. A field looked up inside a
// value of the wrong type therefore reports as missing instead of raising a json type error.
const json& Member(const json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) throw Damaged(std::string("missing '") + name + "'");
  return object.at(name);
}

template <typename T>
T Get(const json& object, const char* name) {
  // The json library throws its own exception when the stored value has the wrong type; it is
  // rethrown as damage that names the field.
  try {
    return Member(object, name).get<T>();
  } catch (const json::exception&) {
    throw Damaged(std::string("bad '") + name + "'");
  }
}

// The decoded length must match exactly. A string that decodes to 35 bytes where 36 are expected
// is refused, not padded or cut.
std::vector<uint8_t> HexOfSize(const json& object, const char* name, size_t size) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ByteCodec::FromHex(Get<std::string>(object, name));
  } catch (const std::invalid_argument&) {
    // Text that is not hex is reported as damage naming the field.
    throw Damaged(std::string("bad hex in '") + name + "'");
  }
  if (bytes.size() != size) throw Damaged(std::string("wrong length of '") + name + "'");
  return bytes;
}

// The expected length comes from N, so a stored table must have exactly the size of the array it
// is copied into.
template <size_t N>
void CopyHex(const json& object, const char* name, std::array<uint8_t, N>& target) {
  auto bytes = HexOfSize(object, name, N);
  std::copy(bytes.begin(), bytes.end(), target.begin());
}

std::string Hex(std::span<const uint8_t> bytes) { return ByteCodec::ToHex(bytes); }

}  // namespace

json StateCodec::Encode(const DeviceState& s) {
  json doc;
  // Decode checks format and formatVersion before any other field, so a file from another program
  // or format version is refused early.
  doc["format"] = kFormat;
  doc["formatVersion"] = kFormatVersion;
  // Decode does not read model back. The caller must construct the state for the right model
  // before decoding, as StateInspector does.
  doc["model"] = s.model;
  doc["bootLoaderVersion"] = s.bootLoaderVersion;
  doc["servicePages"] = json::array({Hex(s.pages.page(0)), Hex(s.pages.page(1))});
  doc["adjustData"] = Hex(s.adjust.adjustData);
  doc["lightAdjustData"] = Hex(s.adjust.lightAdjustData);
  doc["dfdData"] = Hex(s.adjust.dfdData);
  json regist = json::object();
  // JSON object keys must be strings, so selectors are written as decimal text. For example,
  // selector 0x200 is stored under "512".
  for (const auto& [selector, bytes] : s.adjust.registSets) regist[std::to_string(selector)] = Hex(bytes);
  doc["registSets"] = regist;
  doc["feedSensorInitial"] = s.adjust.feedSensorInitial;
  doc["lightSetting"] = s.adjust.lightSetting;
  doc["delay"] = s.adjust.delay;
  json shading = json::array();
  // Each shading key is a three-part tuple, written as named members so that Decode can rebuild
  // the same key in the same order.
  for (const auto& [key, bytes] : s.adjust.shading) {
    shading.push_back({{"type", std::get<0>(key)},
                       {"qualifier", std::get<1>(key)},
                       {"resolution", std::get<2>(key)},
                       {"data", ByteCodec::ToBase64(bytes)}});
  }
  doc["shading"] = shading;
  json parts = json::array();
  for (const auto& part : s.info.parts) parts.push_back({{"name", part.name}, {"version", part.version}});
  doc["parts"] = parts;
  json log = json::array();
  for (const auto& r : s.info.errorLog) {
    log.push_back({{"year", r.year}, {"month", r.month}, {"day", r.day}, {"hour", r.hour},
                   {"minute", r.minute}, {"second", r.second}, {"code", r.code}});
  }
  doc["errorLog"] = log;
  doc["imprinter"] = {{"installed", s.info.imprinterInstalled},
                      {"headDetected", s.info.imprinterHeadDetected},
                      {"version", s.info.imprinterVersion}};
  json vendorBytes = json::object();
  for (const auto& [code, value] : s.info.vendorBytes) vendorBytes[std::to_string(code)] = value;
  doc["vendorBytes"] = vendorBytes;
  doc["eeprom"] = Hex(s.eeprom.Bytes());
  // Erased blocks are left out: the file stays small and an absent block reads as FFh.
  json flash = json::array();
  for (size_t i = 0; i < FlashMap::Blocks().size(); ++i) {
    if (s.flash.IsBlockErased(i)) continue;
    flash.push_back({{"block", i}, {"data", ByteCodec::ToBase64(s.flash.BlockData(i))}});
  }
  doc["flash"] = flash;
  return doc;
}

void StateCodec::Decode(const json& doc, DeviceState& s) {
  if (!doc.is_object()) throw Damaged("not an object");
  if (Get<std::string>(doc, "format") != kFormat) throw Damaged("not a state file of this simulator");
  if (Get<int>(doc, "formatVersion") != kFormatVersion) throw Damaged("unknown format version");
  s.bootLoaderVersion = Get<std::string>(doc, "bootLoaderVersion");
  // The boot loader version must have one to three characters; an empty string is refused.
  if (s.bootLoaderVersion.empty() || s.bootLoaderVersion.size() > 3) throw Damaged("bad boot loader version");

  const json& pages = Member(doc, "servicePages");
  if (!pages.is_array() || pages.size() != 2) throw Damaged("service pages");
  for (int i = 0; i < 2; ++i) {
    // The array element is wrapped in a one-member object because HexOfSize looks values up by
    // name. A failure then names "page".
    auto bytes = HexOfSize(json{{"page", pages[i]}}, "page", ServicePages::kPageSize);
    std::copy(bytes.begin(), bytes.end(), s.pages.page(i).begin());
  }
  CopyHex(doc, "adjustData", s.adjust.adjustData);
  CopyHex(doc, "lightAdjustData", s.adjust.lightAdjustData);
  CopyHex(doc, "dfdData", s.adjust.dfdData);
  const json& regist = Member(doc, "registSets");
  // Only the selectors already present in the state are read, each at its existing length. Extra
  // keys in the document are ignored and a missing one throws, so the freshly constructed state
  // decides which sets are required.
  for (auto& [selector, bytes] : s.adjust.registSets) {
    bytes = HexOfSize(regist, std::to_string(selector).c_str(), bytes.size());
  }
  s.adjust.feedSensorInitial = Get<uint16_t>(doc, "feedSensorInitial");
  s.adjust.lightSetting = Get<uint8_t>(doc, "lightSetting");
  s.adjust.delay = Get<uint32_t>(doc, "delay");
  // Maps and lists are cleared before filling, so they hold only what the document lists and none
  // of the constructor's defaults. On a later throw they stay partly filled.
  s.adjust.shading.clear();
  for (const auto& entry : Member(doc, "shading")) {
    std::vector<uint8_t> bytes;
    try {
      bytes = ByteCodec::FromBase64(Get<std::string>(entry, "data"));
    } catch (const std::invalid_argument&) {
      throw Damaged("shading data");
    }
    // A key that appears twice in the list keeps the data of its last entry.
    s.adjust.shading[{Get<uint8_t>(entry, "type"), Get<uint8_t>(entry, "qualifier"), Get<uint8_t>(entry, "resolution")}] =
        std::move(bytes);
  }
  s.info.parts.clear();
  for (const auto& part : Member(doc, "parts")) {
    s.info.parts.push_back({Get<std::string>(part, "name"), Get<std::string>(part, "version")});
  }
  s.info.errorLog.clear();
  for (const auto& r : Member(doc, "errorLog")) {
    s.info.errorLog.push_back({Get<uint16_t>(r, "year"), Get<uint8_t>(r, "month"), Get<uint8_t>(r, "day"),
                               Get<uint8_t>(r, "hour"), Get<uint8_t>(r, "minute"), Get<uint8_t>(r, "second"),
                               Get<std::string>(r, "code")});
  }
  const json& imprinter = Member(doc, "imprinter");
  s.info.imprinterInstalled = Get<bool>(imprinter, "installed");
  s.info.imprinterHeadDetected = Get<bool>(imprinter, "headDetected");
  s.info.imprinterVersion = Get<uint8_t>(imprinter, "version");
  s.info.vendorBytes.clear();
  // Each key must parse as a decimal integer. Any exception from stoi or from reading the value
  // becomes damage.
  for (const auto& [code, value] : Member(doc, "vendorBytes").items()) {
    try {
      s.info.vendorBytes[static_cast<uint8_t>(std::stoi(code))] = value.get<uint8_t>();
    } catch (const std::exception&) {
      throw Damaged("vendor bytes");
    }
  }
  // The EEPROM is assembled in a local array and handed over whole through SetBytes.
  std::array<uint8_t, SerialEeprom::kSize> eeprom{};
  CopyHex(doc, "eeprom", eeprom);
  s.eeprom.SetBytes(eeprom);
  // Erasing everything first makes each block absent from the document read as erased. This
  // matches Encode, which leaves erased blocks out.
  s.flash.EraseAll();
  for (const auto& entry : Member(doc, "flash")) {
    const auto index = Get<size_t>(entry, "block");
    // The index is checked before it is used to look up the block map, so a bad index is reported
    // as damage.
    if (index >= FlashMap::Blocks().size()) throw Damaged("flash block index");
    std::vector<uint8_t> bytes;
    try {
      bytes = ByteCodec::FromBase64(Get<std::string>(entry, "data"));
    } catch (const std::invalid_argument&) {
      throw Damaged("flash data");
    }
    // Block data must be exactly the size of its mapped block.
    if (bytes.size() != FlashMap::Blocks()[index].size) throw Damaged("flash block size");
    s.flash.SetBlockData(index, std::move(bytes));
  }
}

json StateCodec::Describe(const DeviceState& s) {
  const auto& p = s.pages;
  // "roller" is derived as the roller base count minus the page-0 value at offset 68, which is
  // also reported as replacement1.
  json counters = {
      {"total", p.Get32(0, ServicePages::kTotalCount)},
      {"rollerBase", p.Get32(0, ServicePages::kRollerBaseCount)},
      {"roller", p.Get32(0, ServicePages::kRollerBaseCount) - p.Get32(0, 68)},
      {"jamP01", p.Get32(0, ServicePages::kJamP01)},
      {"jamP02", p.Get32(0, ServicePages::kJamP02)},
      {"jamP03", p.Get32(0, ServicePages::kJamP03)},
      {"replacement1", p.Get32(0, 68)},
      {"replacement2", p.Get32(0, 76)},
      {"replacement3", p.Get32(0, 84)},
  };
  json flash = json::array();
  for (size_t i = 0; i < FlashMap::Blocks().size(); ++i) {
    const auto& block = FlashMap::Blocks()[i];
    const auto& bytes = s.flash.BlockData(i);
    // Counts the bytes that differ from FFh, so 0 means the block is fully erased.
    const auto programmed = std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0xFF; });
    char address[16];
    // The address is printed as eight uppercase hex digits. For example, 20000h gives "00020000".
    std::snprintf(address, sizeof address, "%08X", block.address);
    flash.push_back({{"block", i}, {"address", address}, {"size", block.size}, {"programmedBytes", programmed}});
  }
  // The running version comes first as MAIN, ahead of the parts stored in the state.
  json parts = json::array({{{"name", "MAIN"}, {"version", s.runningVersion}}});
  for (const auto& part : s.info.parts) parts.push_back({{"name", part.name}, {"version", part.version}});
  json log = json::array();
  for (const auto& r : s.info.errorLog) {
    char time[32];
    // Each timestamp becomes zero-padded "year/month/day hour:minute:second" text.
    std::snprintf(time, sizeof time, "%04d/%02d/%02d %02d:%02d:%02d", r.year, r.month, r.day, r.hour, r.minute, r.second);
    log.push_back({{"time", time}, {"code", r.code}});
  }
  // firmwareVersion is read from the flash content, while the MAIN part above shows
  // runningVersion. The two can therefore be compared.
  return {
      {"model", s.model},
      {"firmwareVersion", s.flash.ApplicationVersion()},
      {"bootLoaderVersion", s.bootLoaderVersion},
      {"serial", p.Serial()},
      {"sensorVersion", p.SensorVersion()},
      {"counters", counters},
      {"sleepTime", p.Get32(1, ServicePages::kSleepTime)},
      {"maxDocumentLength", p.Get32(1, ServicePages::kMaxDocumentLength)},
      {"scaleRate", p.Get16(1, ServicePages::kScaleRate)},
      {"servicePages", json::array({Hex(p.page(0)), Hex(p.page(1))})},
      {"adjustData", Hex(s.adjust.adjustData)},
      {"lightAdjustData", Hex(s.adjust.lightAdjustData)},
      {"dfdData", Hex(s.adjust.dfdData)},
      {"registSets", {{"positions", Hex(s.adjust.registSets.at(0))},
                      {"threePositions", Hex(s.adjust.registSets.at(0x200))},
                      {"imprinter", Hex(s.adjust.registSets.at(1))}}},
      {"feedSensorInitial", s.adjust.feedSensorInitial},
      {"lightSetting", s.adjust.lightSetting},
      {"delay", s.adjust.delay},
      {"shadingTables", s.adjust.shading.size()},
      {"parts", parts},
      {"errorLog", log},
      {"eeprom", Hex(s.eeprom.Bytes())},
      {"flash", flash},
  };
}

}  // namespace sim
