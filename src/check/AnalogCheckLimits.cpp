/*
 * Builds the analog check limits from the INI section "CheckAnalog". Each key falls back to the
 * value that a default-constructed AnalogCheckLimits holds, so a key missing from the INI keeps
 * the header's built-in limit.
 */
#include "check/AnalogCheckLimits.h"

#include "app/ToolIni.h"

AnalogCheckLimits AnalogCheckLimits::Load() {
  // The defaults are kept in one place: this copy supplies every fallback, so changing a default
  // needs only the header.
  const AnalogCheckLimits d;
  auto read = [](const char* key, int32_t fallback) {
    return ReadToolIniInt(kIniSectionCheckAnalog, key, fallback);
  };
  AnalogCheckLimits limits;
  limits.trials = read("CheckTrial", d.trials);
  limits.regiMidMin = read("RegiMidAnalogMin", d.regiMidMin);
  limits.regiLeftMin = read("RegiLeftAnalogMin", d.regiLeftMin);
  limits.regiRightMin = read("RegiRightAnalogMin", d.regiRightMin);
  limits.regiMidMax = read("RegiMidAnalogMax", d.regiMidMax);
  limits.regiLeftMax = read("RegiLeftAnalogMax", d.regiLeftMax);
  limits.regiRightMax = read("RegiRightAnalogMax", d.regiRightMax);
  limits.ussNoiseMin = read("UssNoiseMin", d.ussNoiseMin);
  limits.ussNoiseMax = read("UssNoiseMax", d.ussNoiseMax);
  return limits;
}
