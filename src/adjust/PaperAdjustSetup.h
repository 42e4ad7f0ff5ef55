#pragma once
#include <functional>
#include <string>

class CScanner;

// The lamp and analog adjustment that runs at the scan mode of a paper-fed adjustment
// before its sheet is scanned. It throws CCmdError on failure.
using LampAdjustStep = std::function<void(CScanner&)>;

// The common set-up of the registration, double-feed and scale scans: 300 x 300 dpi,
// maximum window length, feeder sensor format, scan mode page 32h read, both sides, the
// add-on page 30h sent with its flag set, a sheet checked for (object position 1), the
// record's adjust data written, then the lamp step (LampAndAnalogStep unless another is
// given).
void PreparePaperAdjustScan(CScanner& scanner, const LampAdjustStep& lampStep);
// The lamp and analog adjustment at the record's scan mode, so the sheet is read with the
// levels the adjustment images need; a failed search is thrown.
void LampAndAnalogStep(CScanner& scanner);

// A progress text for the person at the scanner (translated) that also goes to the log.
void ShowAdjustProgress(const std::string& text);
