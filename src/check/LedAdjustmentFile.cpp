/*
 * Reads and writes the lamp text file, a key line followed by a value line for each entry. The
 * first six keys are three gain/offset pairs, routed through the analog channel helpers by
 * kChannelOfPair. The remaining twelve map straight onto frontLed and backLed slots of the scanner
 * record through LedOf. Read stores each accepted value into the live scanner as soon as it is
 * parsed, so a file that stops halfway leaves the earlier values applied.
 */
#include "check/LedAdjustmentFile.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string>

#include "adjust/AnalogChannels.h"
#include "scanner/CScanner.h"

namespace led_file {

namespace {

constexpr std::array<std::string_view, 18> kKeys = {
    "Gain Front and Red",     "Offset Front and Red",     "Gain Back and Blue",
    "Offset Back and Blue",   "Gain Green",               "Offset Green",
    "LED Front Red",          "LED Front Green",          "LED Front Blue",
    "LED Back Red",           "LED Back Green",           "LED Back Blue",
    "LED Front Opposite Red", "LED Front Opposite Green", "LED Front Opposite Blue",
    "LED Back Opposite Red",  "LED Back Opposite Green",  "LED Back Opposite Blue",
};

// Keys 0-5: gain and offset of channels front/red, back/blue, green. Keys 6-17: the LEDs.
constexpr int kChannelOfPair[3] = {analog::kFrontAndFBRed, analog::kBackAndFBBlueGrayEven, analog::kFBGreenGrayOdd};

// Exact, case-sensitive match; unknown keys answer -1.
int KeyIndex(std::string_view key) {
  for (size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i] == key) return static_cast<int>(i);
  return -1;
}

uint16_t& LedOf(tagSETTING& r, int keyIndex) {
  // Worked example: key 15, "LED Back Opposite Red", gives led 9, 9/3 = 3 is odd so back, slot 3 +
  // 0 = 3, backLed[3]. Slots 0-2 are the plain LEDs and 3-5 the opposite ones.
  const int led = keyIndex - 6;  // 0-2 front, 3-5 back, 6-8 front opposite, 9-11 back opposite
  const bool back = (led / 3) % 2 == 1;
  const int slot = (led >= 6 ? 3 : 0) + led % 3;
  return back ? r.backLed[slot] : r.frontLed[slot];
}

// Surrounding blanks and a trailing CR are trimmed; from_chars must then consume everything, so
// "12a", an empty value, a leading '+' or a number too big for int all give nullopt.
std::optional<int> ParseValue(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view TrimLineEnd(std::string_view text) {
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

}  // namespace

const std::array<std::string_view, 18>& Keys() { return kKeys; }

int Read(const std::filesystem::path& path, CScanner& scanner) {
  std::ifstream in(path);
  if (!in) return -1;
  int taken = 0;
  std::string key;
  std::string value;
  while (std::getline(in, key)) {
    // A key with no value line after it ends the read; the values taken so far stay applied and
    // are counted.
    if (!std::getline(in, value)) break;
    const int index = KeyIndex(TrimLineEnd(key));
    const std::optional<int> number = ParseValue(value);
    if (index < 0 || !number) continue;
    const int limit = index < 6 ? 255 : analog::kLedMax;
    // Out-of-range values are passed over, leaving the record's earlier value in place.
    if (*number < 0 || *number > limit) continue;
    if (index < 6) {
      const int channel = kChannelOfPair[index / 2];
      if (index % 2 == 0) analog::SetChannelGain(scanner, channel, *number);
      else analog::SetChannelOffset(scanner, channel, *number);
    } else {
      LedOf(scanner.Record(), index) = static_cast<uint16_t>(*number);
    }
    ++taken;
  }
  return taken;
}

bool Write(const std::filesystem::path& path, const CScanner& scanner) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // A copy is taken because LedOf needs a non-const record and the scanner here is const.
  tagSETTING record = scanner.Record();
  for (size_t i = 0; i < kKeys.size(); ++i) {
    int value = 0;
    if (i < 6) {
      const int channel = kChannelOfPair[i / 2];
      value = i % 2 == 0 ? analog::ChannelGain(scanner, channel) : analog::ChannelOffset(scanner, channel);
    } else {
      value = LedOf(record, static_cast<int>(i));
    }
    // Binary mode keeps '\n' as written on every platform; Read trims a CR anyway.
    out << kKeys[i] << '\n' << value << '\n';
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace led_file
