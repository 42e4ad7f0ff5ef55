/*
 * Copies the adjusted LED drives into the record when asked, builds adjust data from the record,
 * writes it to the device, and returns what the device reads back.
 */
#include "adjust/AdjustedValues.h"

#include <algorithm>

#include "scanner/CScanner.h"

CCDB_AdjustData WriteAdjustedValues(CScanner& scanner, bool adjustedLeds) {
  tagSETTING& r = scanner.Record();
  if (adjustedLeds) {
    const SettingExtras& extras = scanner.Extras();
    std::copy(std::begin(extras.adjustedFrontLed), std::end(extras.adjustedFrontLed), r.frontLed);
    std::copy(std::begin(extras.adjustedBackLed), std::end(extras.adjustedBackLed), r.backLed);
  }
  scanner.WriteAdjustData(scanner.BuildAdjustData());
  return scanner.ReadAdjustData();
}
