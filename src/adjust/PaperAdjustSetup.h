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
// record's adjust data written, then the lamp step. Without a lamp step the scanner's own
// analog values in use are taken into the record first (and so written back unchanged):
// the sheet is then read as the scanner reads a document.
void PreparePaperAdjustScan(CScanner& scanner, const LampAdjustStep& lampStep);

// A progress text for the person at the scanner (translated) that also goes to the log.
void ShowAdjustProgress(const std::string& text);
