#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "adjust/CSumBuf.h"

class CScanner;

// The shading reference reads of the test scan: each reference is the average of 40 profile
// reads (12 bits, 8 lines, both sides of the feeder sensor, dummy pixels removed) with the
// white (254) or the dark (255) scan kind, at the record's resolution and colour.
class CShadingReferences {
public:
  static constexpr int kReads = 40;
  static constexpr int32_t kWhiteScanKind = 254;
  static constexpr int32_t kBlackScanKind = 255;

  // Reference files are written into folder (empty: the current folder).
  CShadingReferences(CScanner& scanner, std::filesystem::path folder = {})
      : scanner_(scanner), folder_(std::move(folder)) {}

  // The 40 profiles added column by column and divided by 40 (integer division). The
  // record's scan kind is as it was afterwards.
  CSumBuf Average(int32_t scanKind);
  // Writes the values as a text dump ("%d\n" per column); false when it cannot be written.
  bool Dump(const CSumBuf& values, const std::string& fileName) const;
  std::string PathOf(const std::string& fileName) const;

  // The per-column factor that carries a reading of the back plate (no sheet) over to the
  // shading sheet: withSheet / withoutSheet, in 1/4096 (4096 = 1.0), truncated; columns
  // without light on the back plate keep 4096.
  static CSumBuf SheetFactorTable(const CSumBuf& withSheet, const CSumBuf& withoutSheet);

private:
  CScanner& scanner_;
  std::filesystem::path folder_;
};
