#pragma once
#include <cstdint>
#include <memory>

#include "adjust/CSumBuf.h"
#include "scan/CMessageImage.h"

class CScanner;

// The line reads of the adjustments: one adjustment scan reduced to a per-column level
// profile. Reads go through the one-page scan request of the scanner's scan stream; the
// record's settings are as they were afterwards (the scan request changes them on its
// way), also when a read fails. Command failures are thrown as CCmdError.
class CAdjustReader {
public:
  // Flag of ReadAdjustLine: scan with purpose code 509 instead of the record's.
  static constexpr int kFlagDarkLeds = 4;
  static constexpr int32_t kDarkLedsScanKind = 509;
  // Lines of a profile read.
  static constexpr int32_t kProfileLines = 8;

  explicit CAdjustReader(CScanner& scanner) : scanner_(scanner) {}

  // One scan with the record's geometry, unpacked, summed per column, normalised and
  // freed of the sensor's dummy and gap pixels (by image sensor version and x resolution;
  // 300 and 600 dpi only, any other throws "Software error" once the data is read). With
  // reinitialise the image sensor version is read first and the scan mode pages are set.
  void ReadAdjustLine(CSumBuf& out, bool reinitialise, int flags);
  // The scan alone (no set-up, no adjust data), plainly unpacked, summed and normalised;
  // no masks.
  void ReadAdjustLineRaw(CSumBuf& out);
  // Both sides with the feeder sensor, 12 bits, the full line width and 8 lines at the
  // record's resolution, with no LED colour selection for the time of the read.
  void ReadScanProfile(CSumBuf& out);
  // The same geometry with "AdjustScanLine" lines (flag 4); the LED colour selections stay
  // cleared.
  void ReadScanLineSetting(CSumBuf& out);

  // The maximum window width of the device (the sensor's full line, dummy pixels
  // included), which adjustment reads and captures use.
  static int32_t FullLineWidth(const CScanner& scanner);
  // Sends the scan mode pages of adjustment reads: 32h, 36h and 30h with its flag set.
  static void DefineAdjustScanMode(CScanner& scanner);
  // Scans one page with the record's geometry and the given purpose code; the joined raw
  // lines.
  static std::unique_ptr<CMessageImage> ScanRawPage(CScanner& scanner, int32_t scanKind);

private:
  void SumLines(const CMessageImage& page, CSumBuf& out) const;
  void SetProfileGeometry(int32_t lines);

  CScanner& scanner_;
};
