#pragma once
#include <cstdint>

#include "scan/CSetting.h"

// Colour presets ("scan modes") of the setting record, used by the gain adjustment.
//
// Restores the live LED values, the extra bytes and the current gain group from their saved
// copies, then applies the preset: which LEDs stay lit, the single-colour, excluded-colour
// and colour-pair bytes, and for the 40xxh presets the gain group of that mode. The code
// becomes the record's preset code. Codes: 0, 1, 2, 4, 6, 7, 23 and 4001h, 4002h, 4004h,
// 4006h, 4007h, 4017h. Any other code throws CCmdError and leaves the record restored.
void SelectModePreset(CSetting& setting, int32_t code);
