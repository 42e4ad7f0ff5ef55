// Colour presets of the setting record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "device/CCmdError.h"
#include "scanner/SettingPresets.h"

namespace {

// A record whose live values differ from the saved copy, so the restore shows.
CSetting PreparedSetting() {
  // Checks SelectModePreset on a CSetting whose live LEDs (9999) differ from the saved ones (front
  // 100 to 105, back 200 to 205), whose gain groups hold 10 to 80 and whose colour bytes are 9.
  // Plain codes restore the saved LEDs and extras, keep only the LEDs of the chosen colour and
  // copy gain group 2 into group 1. Codes with 0x4000 load a gain group chosen by mode and zero
  // every LED and extra. An unknown code throws CCmdError after the restore has already been done.
  CSetting setting;
  tagSETTING& r = setting.Record();
  for (int i = 0; i < 6; ++i) {
    r.savedFrontLed[i] = static_cast<uint16_t>(100 + i);  // a..f
    r.savedBackLed[i] = static_cast<uint16_t>(200 + i);
    r.frontLed[i] = 9999;
    r.backLed[i] = 9999;
  }
  r.savedFrontExtra = 7;
  r.savedBackExtra = 8;
  // Each gain group g holds 9 bytes of 10*(g+1), so group 1 is 10 and group 2 is 20.
  for (int g = 0; g < 8; ++g) std::memset(r.gain[g], 10 * (g + 1), 9);
  // The colour bytes start at 9, so every byte a preset writes, even a zero, shows.
  r.singleColourFront = r.singleColourBack = 9;
  r.excludedColourFront = r.excludedColourBack = 9;
  r.colourPairFront = r.colourPairBack = 9;
  return setting;
}

std::array<uint16_t, 6> Front(const CSetting& s) {
  std::array<uint16_t, 6> leds;
  std::copy(std::begin(s.Record().frontLed), std::end(s.Record().frontLed), leds.begin());
  return leds;
}

std::array<uint16_t, 6> Back(const CSetting& s) {
  std::array<uint16_t, 6> leds;
  std::copy(std::begin(s.Record().backLed), std::end(s.Record().backLed), leds.begin());
  return leds;
}

struct ColourBytes {
  uint8_t single, excluded, pair;
};

void ExpectColourBytes(const CSetting& s, ColourBytes expected, int32_t code) {
  const tagSETTING& r = s.Record();
  EXPECT_EQ(r.singleColourFront, expected.single) << code;
  EXPECT_EQ(r.singleColourBack, expected.single) << code;
  EXPECT_EQ(r.excludedColourFront, expected.excluded) << code;
  EXPECT_EQ(r.excludedColourBack, expected.excluded) << code;
  EXPECT_EQ(r.colourPairFront, expected.pair) << code;
  EXPECT_EQ(r.colourPairBack, expected.pair) << code;
}

TEST(SettingPresets, LedPresetsRestoreTheSavedValuesAndKeepTheirColour) {
  struct Case {
    int32_t code;
    std::array<uint16_t, 6> front;
    std::array<uint16_t, 6> back;
    ColourBytes colours;
  };
  // Codes 1, 2 and 4 keep LED indexes 0 and 3, 1 and 4, and 2 and 5, and zero the rest. Codes 0,
  // 6, 7 and 23 keep all six; 6 also sets the excluded colour byte and 23 the pair byte.
  const Case cases[] = {
      {0, {100, 101, 102, 103, 104, 105}, {200, 201, 202, 203, 204, 205}, {0, 0, 0}},
      {1, {100, 0, 0, 103, 0, 0}, {200, 0, 0, 203, 0, 0}, {0, 0, 0}},
      {2, {0, 101, 0, 0, 104, 0}, {0, 201, 0, 0, 204, 0}, {0, 0, 0}},
      {4, {0, 0, 102, 0, 0, 105}, {0, 0, 202, 0, 0, 205}, {0, 0, 0}},
      {6, {100, 101, 102, 103, 104, 105}, {200, 201, 202, 203, 204, 205}, {0, 1, 0}},
      {7, {100, 101, 102, 103, 104, 105}, {200, 201, 202, 203, 204, 205}, {0, 0, 0}},
      {23, {100, 101, 102, 103, 104, 105}, {200, 201, 202, 203, 204, 205}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    CSetting setting = PreparedSetting();
    SelectModePreset(setting, c.code);
    EXPECT_EQ(Front(setting), c.front) << c.code;
    EXPECT_EQ(Back(setting), c.back) << c.code;
    ExpectColourBytes(setting, c.colours, c.code);
    EXPECT_EQ(setting.Record().frontExtra, 7) << c.code;
    EXPECT_EQ(setting.Record().backExtra, 8) << c.code;
    EXPECT_EQ(setting.Record().gain[0][0], 20) << "gain group 1 from group 2, code " << c.code;
    EXPECT_EQ(setting.Record().presetCode, c.code);
  }
}

TEST(SettingPresets, GainPresetsTakeTheirModeGroupAndDarkenTheLeds) {
  struct Case {
    int32_t code;
    int group;  // 1-based
    ColourBytes colours;
  };
  // The low part of the code picks the group: 1, 2, 4, 6, 7 and 0x17 take groups 4, 5, 6, 7, 3 and
  // 8. Codes 1, 2 and 4 also set the single colour byte to 1, 2 and 3.
  const Case cases[] = {
      {0x4001, 4, {1, 0, 0}}, {0x4002, 5, {2, 0, 0}}, {0x4004, 6, {3, 0, 0}},
      {0x4006, 7, {0, 1, 0}}, {0x4007, 3, {0, 0, 0}}, {0x4017, 8, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    CSetting setting = PreparedSetting();
    SelectModePreset(setting, c.code);
    const tagSETTING& r = setting.Record();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.gain[0][i], 10 * c.group) << c.code;
    EXPECT_EQ(r.gain[1][0], 20) << "the saved group stays";
    EXPECT_EQ(Front(setting), (std::array<uint16_t, 6>{})) << c.code;
    EXPECT_EQ(Back(setting), (std::array<uint16_t, 6>{})) << c.code;
    EXPECT_EQ(r.frontExtra, 0);
    EXPECT_EQ(r.backExtra, 0);
    ExpectColourBytes(setting, c.colours, c.code);
    EXPECT_EQ(r.presetCode, c.code);
  }
}

TEST(SettingPresets, UnknownCodeThrowsAndLeavesTheRestoredRecord) {
  CSetting setting = PreparedSetting();
  setting.Record().presetCode = 6;
  try {
    SelectModePreset(setting, 3);
    FAIL() << "code 3 is not a preset";
  } catch (const CCmdError& error) {
    EXPECT_NE(error.GetErrorText().find(".\\Scanner\\Setting"), std::string::npos);
    EXPECT_NE(error.GetErrorText().find("Software"), std::string::npos);
  }
  // The LEDs already hold the saved values and gain group 1 is 20, while presetCode stays 6 and
  // the colour bytes stay 9.
  EXPECT_EQ(Front(setting), (std::array<uint16_t, 6>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(setting.Record().gain[0][0], 20);
  EXPECT_EQ(setting.Record().presetCode, 6);
  EXPECT_EQ(setting.Record().singleColourFront, 9) << "colour bytes are not touched";
}

}  // namespace
