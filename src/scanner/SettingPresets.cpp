/*
 * Applies a numbered colour preset ("scan mode") to the setting record that CSetting exposes. Each
 * call first restores the live LED values, the extra bytes and gain group 0 from their saved
 * copies, so a preset never builds on an earlier one. Codes 0, 1, 2, 4, 6, 7 and 23 change only
 * the LEDs and the colour bytes. Any other code is looked up in kGainModePresets, which also
 * copies a gain group into group 0 and darkens every LED. An unknown code throws after the
 * restore, so the record is restored but its preset code stays as it was.
 */
#include "scanner/SettingPresets.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device/CCmdError.h"

namespace {

// Where an unknown preset code is reported from.
constexpr const char* kPresetError = ".\\Scanner\\Setting(101): Software";

// Writes each of the three colour bytes to its front and back copy together, so both sides always
// agree.
void SetColourBytes(tagSETTING& r, uint8_t single, uint8_t excluded, uint8_t pair) {
  r.singleColourFront = r.singleColourBack = single;
  r.excludedColourFront = r.excludedColourBack = excluded;
  r.colourPairFront = r.colourPairBack = pair;
}

// Keeps LED value `index` and its opposite value on both sides; the others go dark.
void KeepOneColour(tagSETTING& r, int index) {
  for (int i = 0; i < tagSETTING::kLedCount; ++i) {
    // Entry `index + 3` is the opposite value kept with `index`; for example, index 1 keeps
    // entries 1 and 4 and clears the rest.
    if (i == index || i == index + 3) continue;
    r.frontLed[i] = 0;
    r.backLed[i] = 0;
  }
}

// One row of the 40xxh presets: the code, the gain group copied into group 0, and the three colour
// bytes.
struct GainModePreset {
  int32_t code;
  int gainGroup;  // 1-based, as the groups are counted
  uint8_t single;
  uint8_t excluded;
  uint8_t pair;
};
// For example, code 0x4004 copies group 6 (gain[5]) into gain[0], darkens all LEDs and sets the
// single-colour byte to 3.
constexpr GainModePreset kGainModePresets[] = {
    {0x4001, 4, 1, 0, 0}, {0x4002, 5, 2, 0, 0}, {0x4004, 6, 3, 0, 0},
    {0x4006, 7, 0, 1, 0}, {0x4007, 3, 0, 0, 0}, {0x4017, 8, 0, 0, 1},
};

}  // namespace

void SelectModePreset(CSetting& setting, int32_t code) {
  tagSETTING& r = setting.Record();
  std::copy(std::begin(r.savedFrontLed), std::end(r.savedFrontLed), r.frontLed);
  std::copy(std::begin(r.savedBackLed), std::end(r.savedBackLed), r.backLed);
  r.frontExtra = r.savedFrontExtra;
  r.backExtra = r.savedBackExtra;
  // gain[1] is the saved copy, so every call starts gain[0] from it.
  std::memcpy(r.gain[0], r.gain[1], tagSETTING::kGroupBytes);

  switch (code) {
    case 0:
      SetColourBytes(r, 0, 0, 0);
      break;
    case 1:
    case 2:
    case 4:
      // Maps code 1 to index 0, code 2 to index 1 and code 4 to index 2; code 4 therefore keeps
      // entries 2 and 5.
      KeepOneColour(r, code == 4 ? 2 : code - 1);
      SetColourBytes(r, 0, 0, 0);
      break;
    case 6:
      SetColourBytes(r, 0, 1, 0);
      break;
    case 7:
      SetColourBytes(r, 0, 0, 0);
      break;
    case 23:
      SetColourBytes(r, 0, 0, 1);
      break;
    default: {
      const auto* preset = std::find_if(std::begin(kGainModePresets), std::end(kGainModePresets),
                                        [code](const GainModePreset& p) { return p.code == code; });
      // Thrown after the restore above and before presetCode is written.
      if (preset == std::end(kGainModePresets)) throw CCmdError(std::string(kPresetError));
      // gainGroup is 1-based, so group 4 is gain[3].
      std::memcpy(r.gain[0], r.gain[preset->gainGroup - 1], tagSETTING::kGroupBytes);
      std::fill(std::begin(r.frontLed), std::end(r.frontLed), uint16_t{0});
      std::fill(std::begin(r.backLed), std::end(r.backLed), uint16_t{0});
      r.frontExtra = 0;
      r.backExtra = 0;
      SetColourBytes(r, preset->single, preset->excluded, preset->pair);
      break;
    }
  }
  // Reached only when the code is known.
  r.presetCode = code;
}
