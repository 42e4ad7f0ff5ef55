#pragma once
#include <cstdint>

// A value of the scanner's settings section, read afresh (the default when absent), so a
// change made between two adjustments takes effect.
int32_t ReadScannerSettingValue(const char* name, int32_t defaultValue);
