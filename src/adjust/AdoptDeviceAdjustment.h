#pragma once

class CScanner;

// Takes the adjust data the scanner uses now (READ adjust data) as the adjusted values of
// the record: the live and saved gains and offsets and the adjusted LED records. Lets the
// shading step run alone on a scanner whose light and analog adjustment was done earlier,
// without redoing it. Throws CCmdError when the read fails.
void AdoptDeviceAdjustment(CScanner& scanner);
