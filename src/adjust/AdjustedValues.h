#pragma once
#include "device/CCDB_AdjustData.h"

class CScanner;

// Hands an adjustment's result to the device: the record's gains and offsets with the LED
// drives (the adjusted LED records when adjustedLeds is set, else the live values) become
// the adjust data in use. Answers what the device then reports.
CCDB_AdjustData WriteAdjustedValues(CScanner& scanner, bool adjustedLeds);
