#include "adjust/AdoptDeviceAdjustment.h"

#include <algorithm>
#include <cstring>

#include "scanner/CScanner.h"

namespace {
// Group bytes: the three channels, then red, green, blue of the front and of the back.
constexpr int kFrontRed = 3;
constexpr int kFrontGreen = 4;
constexpr int kBackRed = 6;
}  // namespace

void AdoptDeviceAdjustment(CScanner& scanner) {
  scanner.ApplyAdjustData(scanner.ReadAdjustData());
  tagSETTING& r = scanner.Record();
  // The channels carry what their side's bytes carry: front, back, and the flatbed's green.
  for (auto* group : {&r.gain[0], &r.offset[0]}) {
    (*group)[0] = (*group)[kFrontRed];
    (*group)[1] = (*group)[kBackRed];
    (*group)[2] = (*group)[kFrontGreen];
  }
  std::memcpy(r.gain[1], r.gain[0], sizeof r.gain[0]);
  std::memcpy(r.offset[1], r.offset[0], sizeof r.offset[0]);
  SettingExtras& extras = scanner.Extras();
  std::copy(std::begin(r.frontLed), std::end(r.frontLed), extras.adjustedFrontLed);
  std::copy(std::begin(r.backLed), std::end(r.backLed), extras.adjustedBackLed);
}
