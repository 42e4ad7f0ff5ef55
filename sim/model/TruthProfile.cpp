/*
 * Builds the hidden physical parameters of a simulated device from JSON and writes them back out.
 * The default constructor describes a healthy device. FromJson starts from those defaults and
 * overrides only the fields present. Each object is read through a Fields reader that checks types
 * and ranges, and once every expected name has been looked up it refuses any other name. Errors
 * are std::invalid_argument naming the dotted path of the field. Load parses a file for FromJson,
 * and ToJson writes every field FromJson accepts, with dead LEDs appearing as zero efficiencies.
 */
#include "model/TruthProfile.h"

#include <fstream>
#include <set>
#include <stdexcept>

#include "model/PaperPath.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr const char* kSideNames[] = {"front", "back"};
constexpr const char* kColourNames[] = {"red", "green", "blue"};

// The field is given as its full dotted path, such as "frontEnd.pedestal", so the message locates
// the problem.
std::invalid_argument Bad(const std::string& field, const std::string& why) {
  return std::invalid_argument("truth field '" + field + "' " + why);
}

// Reads the fields of one JSON object, refusing any it does not know.
class Fields {
public:
  // The reader keeps a reference, so the json object must outlive it. A value that is not an
  // object is refused at once.
  Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw Bad(path_, "must be an object");
  }
  // Called once every field was looked for: a field nobody asked for is a typing error.
  void RefuseUnknown() const {
    for (const auto& [name, value] : object_.items()) {
      if (!known_.count(name)) throw Bad(Name(name), "is not known");
    }
  }

  // The name counts as known even when it is absent. This lets RefuseUnknown accept optional
  // fields that were looked for, so every Find must come before RefuseUnknown.
  const json* Find(const std::string& name) {
    known_.insert(name);
    return object_.contains(name) ? &object_.at(name) : nullptr;
  }
  // The root reader has an empty path and gives bare names. Nested readers give paths such as
  // "frontEnd.gainError.front".
  std::string Name(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }

  // An absent field leaves the target at its default value.
  void Number(const std::string& name, double& target, double low, double high) {
    if (const json* v = Find(name)) target = CheckedNumber(*v, Name(name), low, high);
  }
  void Integer(const std::string& name, int& target, int low, int high) {
    if (const json* v = Find(name)) {
      // Only JSON integers pass; 3.0 is stored as a float and is refused.
      if (!v->is_number_integer()) throw Bad(Name(name), "must be an integer");
      const int64_t value = v->get<int64_t>();
      // The range is checked on the 64-bit value before narrowing to int.
      if (value < low || value > high) throw Bad(Name(name), "out of range");
      target = static_cast<int>(value);
    }
  }
  void Flag(const std::string& name, bool& target) {
    if (const json* v = Find(name)) {
      if (!v->is_boolean()) throw Bad(Name(name), "must be true or false");
      target = v->get<bool>();
    }
  }
  template <size_t N>
  void Numbers(const std::string& name, std::array<double, N>& target, double low, double high) {
    if (const json* v = Find(name)) {
      // The list must hold exactly N entries. For example, ledEfficiency needs three numbers, one
      // per colour.
      if (!v->is_array() || v->size() != N) throw Bad(Name(name), "must be a list of " + std::to_string(N) + " numbers");
      for (size_t i = 0; i < N; ++i) target[i] = CheckedNumber((*v)[i], Name(name), low, high);
    }
  }
  template <size_t N>
  void Flags(const std::string& name, std::array<bool, N>& target) {
    if (const json* v = Find(name)) {
      if (!v->is_array() || v->size() != N) throw Bad(Name(name), "must be a list of " + std::to_string(N) + " flags");
      for (size_t i = 0; i < N; ++i) {
        // Every element must be a JSON boolean; 0 and 1 are refused.
        if (!(*v)[i].is_boolean()) throw Bad(Name(name), "must hold true or false");
        target[i] = (*v)[i].get<bool>();
      }
    }
  }

private:
  static double CheckedNumber(const json& v, const std::string& name, double low, double high) {
    if (!v.is_number()) throw Bad(name, "must be a number");
    const double value = v.get<double>();
    // The condition is written negated so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(value >= low && value <= high)) throw Bad(name, "out of range");
    return value;
  }

  const json& object_;
  std::string path_;
  std::set<std::string> known_;
};

// Reads one light-guide side under its name "front" or "back". Fields it does not look up are
// refused.
void ReadSide(const json& object, const std::string& name, SideTruth& side) {
  Fields f(object, name);
  f.Numbers("ledEfficiency", side.ledEfficiency, 0.0, 10.0);
  f.Number("illuminationFalloff", side.illuminationFalloff, 0.0, 0.9);
  f.Number("illuminationRipple", side.illuminationRipple, 0.0, 0.5);
  f.Number("sensitivitySpread", side.sensitivitySpread, 0.0, 0.5);
  f.Number("segmentStep", side.segmentStep, 0.0, 0.5);
  f.Number("darkLevel", side.darkLevel, 0.0, 1000.0);
  f.Number("darkSpread", side.darkSpread, 0.0, 200.0);
  f.Number("saturation", side.saturation, 1.0, 100000.0);
  f.Flag("connected", side.connected);
  f.RefuseUnknown();
}

void ReadFrontEnd(const json& object, FrontEndTruth& frontEnd) {
  Fields f(object, "frontEnd");
  f.Number("pedestal", frontEnd.pedestal, 0.0, 2000.0);
  f.Number("offsetStep", frontEnd.offsetStep, 0.01, 100.0);
  // gainError is a nested object with "front" and "back" lists, read by its own reader that
  // refuses other names inside it. Find on f marks "gainError" as known.
  if (const json* errors = f.Find("gainError")) {
    Fields g(*errors, "frontEnd.gainError");
    g.Numbers("front", frontEnd.gainError[0], 0.1, 10.0);
    g.Numbers("back", frontEnd.gainError[1], 0.1, 10.0);
    g.RefuseUnknown();
  }
  f.RefuseUnknown();
}

void ReadRegistration(const json& list, std::array<RegistrationTruth, 3>& positions) {
  // Exactly three entries are needed; entry 0 is position 1.
  if (!list.is_array() || list.size() != 3) throw Bad("registration", "must list positions 1, 2 and 3");
  for (size_t i = 0; i < 3; ++i) {
    Fields f(list[i], "registration[" + std::to_string(i) + "]");
    f.Integer("on", positions[i].on, -400, 400);
    f.Integer("off", positions[i].off, -400, 400);
    f.Integer("frontToBack", positions[i].frontToBack, -400, 400);
    f.RefuseUnknown();
  }
}

// Maps a key name to its bit through PaperPath. A name whose bit is not one of the four key bits
// is refused, so the list accepts only start, stop, function and power.
uint32_t KeyBit(const json& name) {
  if (!name.is_string()) throw Bad("stuckKeys", "must list key names");
  const uint32_t bit = PaperPath::BitByName(name.get<std::string>());
  constexpr uint32_t kKeys = PaperPath::kStartKey | PaperPath::kStopKey | PaperPath::kFunctionKey | PaperPath::kPowerKey;
  if ((bit & kKeys) == 0) throw Bad("stuckKeys", "knows start, stop, function and power, not '" + name.get<std::string>() + "'");
  return bit;
}

// Zeroes the efficiency of the named LED. For example, "back-blue" sets sides[1].ledEfficiency[2]
// to 0. A non-string or unmatched name falls through to the throw.
void KillLed(const json& name, std::array<SideTruth, 2>& sides) {
  if (name.is_string()) {
    const std::string text = name.get<std::string>();
    for (size_t s = 0; s < 2; ++s) {
      for (size_t c = 0; c < 3; ++c) {
        if (text == std::string(kSideNames[s]) + "-" + kColourNames[c]) {
          sides[s].ledEfficiency[c] = 0.0;
          return;
        }
      }
    }
  }
  throw Bad("deadLeds", "must list LEDs such as \"front-red\" or \"back-blue\"");
}

}  // namespace

TruthProfile::TruthProfile() {
  // The two light guides differ a little, as real ones do.
  sides[0].ledEfficiency = {0.30, 0.40, 0.26};
  sides[1].ledEfficiency = {0.29, 0.38, 0.25};
  sides[1].darkLevel = 13.0;
  // One entry per registration position, in the order 1, 2, 3.
  registration = {RegistrationTruth{8, -6, 14}, RegistrationTruth{10, -4, 16}, RegistrationTruth{12, -2, 18}};
}

TruthProfile TruthProfile::FromJson(const json& document) {
  TruthProfile truth;
  Fields f(document, "");
  if (const json* v = f.Find("seed")) {
    // Accepts unsigned or non-negative signed integers; a negative or fractional seed is refused.
    if (!v->is_number_unsigned() && !(v->is_number_integer() && v->get<int64_t>() >= 0)) {
      throw Bad("seed", "must be a non-negative integer");
    }
    truth.seed = v->get<uint64_t>();
  }
  // Index 0 is read from "front" and index 1 from "back", matching kSideNames.
  for (size_t s = 0; s < 2; ++s) {
    if (const json* v = f.Find(kSideNames[s])) ReadSide(*v, kSideNames[s], truth.sides[s]);
  }
  if (const json* v = f.Find("frontEnd")) ReadFrontEnd(*v, truth.frontEnd);
  if (const json* v = f.Find("noise")) {
    Fields n(*v, "noise");
    n.Number("temporal", truth.noise.temporal, 0.0, 500.0);
    n.Number("shot", truth.noise.shot, 0.0, 10.0);
    n.Number("converter", truth.noise.converter, 0.0, 500.0);
    n.RefuseUnknown();
  }
  if (const json* v = f.Find("registration")) ReadRegistration(*v, truth.registration);
  // Fields read straight from the root reader use the bare names given here.
  f.Number("feedScaleError", truth.feedScaleError, -0.2, 0.2);
  f.Integer("ejectBusyReads", truth.ejectBusyReads, 0, 1000);
  if (const json* v = f.Find("doubleFeed")) {
    Fields d(*v, "doubleFeed");
    d.Number("coupling", truth.doubleFeed.coupling, 0.0, 10.0);
    d.Number("drive", truth.doubleFeed.drive, 0.0, 255.0);
    d.Number("sheet", truth.doubleFeed.sheet, 0.0, 1.0);
    d.Number("doubleSheet", truth.doubleFeed.doubleSheet, 0.0, 1.0);
    d.Number("noise", truth.doubleFeed.noise, 0.0, 255.0);
    d.Number("averageShare", truth.doubleFeed.averageShare, 0.0, 4.0);
    d.RefuseUnknown();
  }
  if (const json* v = f.Find("feedSensor")) {
    Fields d(*v, "feedSensor");
    d.Number("gain", truth.feedSensor.gain, 0.0, 10.0);
    d.Number("base", truth.feedSensor.base, 0.0, 255.0);
    d.Number("paperAbsorb", truth.feedSensor.paperAbsorb, 0.0, 255.0);
    d.Number("noise", truth.feedSensor.noise, 0.0, 100.0);
    d.Flag("connected", truth.feedSensor.connected);
    d.RefuseUnknown();
  }
  if (const json* v = f.Find("registrationSensors")) {
    Fields d(*v, "registrationSensors");
    d.Numbers("gain", truth.registrationSensors.gain, 0.0, 10.0);
    d.Number("backing", truth.registrationSensors.backing, 0.0, 1.0);
    d.Number("noise", truth.registrationSensors.noise, 0.0, 100.0);
    d.Flags("connected", truth.registrationSensors.connected);
    d.RefuseUnknown();
  }
  if (const json* v = f.Find("stuckKeys")) {
    if (!v->is_array()) throw Bad("stuckKeys", "must list key names");
    // Key bits are OR'ed onto the default mask, so a key named twice has no extra effect.
    for (const auto& name : *v) truth.stuckKeys |= KeyBit(name);
  }
  // Dead LEDs are applied after the sides are read, so they override any ledEfficiency given for
  // the same LED.
  if (const json* v = f.Find("deadLeds")) {
    if (!v->is_array()) throw Bad("deadLeds", "must list LEDs");
    for (const auto& name : *v) KillLed(name, truth.sides);
  }
  // The root check runs last, after every Find on f.
  f.RefuseUnknown();
  return truth;
}

TruthProfile TruthProfile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the truth file '" + path + "'");
  // Parsing without exceptions returns a discarded value on bad syntax, which becomes
  // invalid_argument. An unopenable file is a runtime_error instead.
  json document = json::parse(in, nullptr, false);
  if (document.is_discarded()) throw std::invalid_argument("the truth file '" + path + "' is not JSON");
  return FromJson(document);
}

json TruthProfile::ToJson() const {
  json j;
  // The seed is written only when set. Reading the output back then leaves it unset, and the
  // caller's seed still applies.
  if (seed) j["seed"] = *seed;
  for (size_t s = 0; s < 2; ++s) {
    const SideTruth& side = sides[s];
    j[kSideNames[s]] = {{"ledEfficiency", side.ledEfficiency},
                        {"illuminationFalloff", side.illuminationFalloff},
                        {"illuminationRipple", side.illuminationRipple},
                        {"sensitivitySpread", side.sensitivitySpread},
                        {"segmentStep", side.segmentStep},
                        {"darkLevel", side.darkLevel},
                        {"darkSpread", side.darkSpread},
                        {"saturation", side.saturation},
                        {"connected", side.connected}};
  }
  j["frontEnd"] = {{"pedestal", frontEnd.pedestal},
                   {"offsetStep", frontEnd.offsetStep},
                   {"gainError", {{"front", frontEnd.gainError[0]}, {"back", frontEnd.gainError[1]}}}};
  j["noise"] = {{"temporal", noise.temporal}, {"shot", noise.shot}, {"converter", noise.converter}};
  j["registration"] = json::array();
  for (const auto& p : registration) j["registration"].push_back({{"on", p.on}, {"off", p.off}, {"frontToBack", p.frontToBack}});
  j["feedScaleError"] = feedScaleError;
  j["ejectBusyReads"] = ejectBusyReads;
  j["doubleFeed"] = {{"coupling", doubleFeed.coupling}, {"drive", doubleFeed.drive},        {"sheet", doubleFeed.sheet},
                     {"doubleSheet", doubleFeed.doubleSheet}, {"noise", doubleFeed.noise}, {"averageShare", doubleFeed.averageShare}};
  j["feedSensor"] = {{"gain", feedSensor.gain},   {"base", feedSensor.base}, {"paperAbsorb", feedSensor.paperAbsorb},
                     {"noise", feedSensor.noise}, {"connected", feedSensor.connected}};
  j["registrationSensors"] = {{"gain", registrationSensors.gain},
                              {"backing", registrationSensors.backing},
                              {"noise", registrationSensors.noise},
                              {"connected", registrationSensors.connected}};
  j["stuckKeys"] = json::array();
  // Only the four key names are written back; any other bits in stuckKeys do not appear.
  for (const char* key : {"start", "stop", "function", "power"}) {
    if (stuckKeys & PaperPath::BitByName(key)) j["stuckKeys"].push_back(key);
  }
  return j;
}

}  // namespace sim
