/*
 * Reads and averages shading reference profiles through the scanner's adjustment reader, writes
 * them as text dumps and derives per-column sheet factors from two averaged references. Average
 * switches the scanner record's scan kind for the length of the call, so anything else reading
 * that record meanwhile sees the requested kind.
 */
#include "scan/ShadingReferences.h"

#include <algorithm>

#include "adjust/CAdjustReader.h"
#include "scan/TextDump.h"
#include "scanner/CScanner.h"

// The Restore guard puts the saved kind back on return and also when a read throws.
CSumBuf CShadingReferences::Average(int32_t scanKind) {
  tagSETTING& r = scanner_.Record();
  const int32_t savedKind = r.scanKind;
  struct Restore {
    tagSETTING& record;
    int32_t kind;
    ~Restore() { record.scanKind = kind; }
  } restore{r, savedKind};
  r.scanKind = scanKind;
  CAdjustReader reader(scanner_);
  CSumBuf total;
  for (int read = 0; read < kReads; ++read) {
    CSumBuf profile;
    reader.ReadScanProfile(profile);
    // The total takes its size from the first profile; a later profile of another size adds only
    // the columns both share.
    if (read == 0) total.Init(profile.GetSize());
    const size_t n = std::min(total.GetSize(), profile.GetSize());
    for (size_t i = 0; i < n; ++i) total[i] += profile[i];
  }
  // Integer division, e.g. a column sum of 163999 over 40 reads gives 4099.
  for (size_t i = 0; i < total.GetSize(); ++i) total[i] /= kReads;
  total.SetLineCount(1);
  return total;
}

std::string CShadingReferences::PathOf(const std::string& fileName) const {
  // With no folder the bare name is used, so it resolves against the current folder.
  return folder_.empty() ? fileName : (folder_ / fileName).string();
}

bool CShadingReferences::Dump(const CSumBuf& values, const std::string& fileName) const {
  return WriteTextDump(values.Values(), PathOf(fileName));
}

CSumBuf CShadingReferences::SheetFactorTable(const CSumBuf& withSheet, const CSumBuf& withoutSheet) {
  constexpr double kUnity = 4096.0;
  const size_t n = std::min(withSheet.GetSize(), withoutSheet.GetSize());
  CSumBuf table(n);
  for (size_t i = 0; i < n; ++i) {
    // E.g. 3000 with the sheet over 2000 without gives 1.5, stored as 6144; a zero divisor gives
    // ratio 1.0, stored as 4096.
    const double ratio = withoutSheet[i] == 0 ? 1.0 : static_cast<double>(withSheet[i]) / withoutSheet[i];
    table[i] = static_cast<uint32_t>(ratio * kUnity);
  }
  table.SetLineCount(1);
  return table;
}
