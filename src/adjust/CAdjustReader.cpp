/*
 * Runs the adjustment reads. Each read sets the record's geometry, scans one raw page through a
 * scan stream, decodes its lines and sums them per column; the masked reads also strip the
 * sensor's non-picture pixels. RecordGuard copies the whole setting record on entry and writes it
 * back on scope exit, so each nested read undoes its own changes, also when a call throws. The
 * profile reads set a fixed geometry and then call ReadAdjustLine.
 */
#include "adjust/CAdjustReader.h"

#include <vector>

#include "adjust/CAdjustLineDecoder.h"
#include "adjust/PixelMask.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/CScanStream.h"
#include "scan/OnePageScan.h"
#include "scanner/CScanner.h"

namespace {

// Puts the record back as it was when the guard was made.
class RecordGuard {
public:
  explicit RecordGuard(CScanner& scanner) : scanner_(scanner), saved_(scanner.Record()) {}
  ~RecordGuard() { scanner_.Record() = saved_; }
  RecordGuard(const RecordGuard&) = delete;
  RecordGuard& operator=(const RecordGuard&) = delete;
  // The destructor writes back whatever the returned copy holds, so a caller can keep chosen
  // changes past the guard.
  tagSETTING& Saved() { return saved_; }

private:
  CScanner& scanner_;
  tagSETTING saved_;
};

void ClearColourSelections(tagSETTING& r) {
  r.singleColourFront = r.singleColourBack = 0;
  r.excludedColourFront = r.excludedColourBack = 0;
}

}  // namespace

int32_t CAdjustReader::FullLineWidth(const CScanner& scanner) {
  // The record's maximum, not the scanner's narrower usable width: the reads take the
  // whole sensor line and the masks remove what is not picture.
  return scanner.CSetting::GetMaxWidth();
}

void CAdjustReader::DefineAdjustScanMode(CScanner& scanner) {
  scanner.DefineScanMode(scanner.BuildScanModePage());
  scanner.DefineScanMode(scanner.BuildFilterScanModePage());
  CCDB_DefineAddScanModeData addOn = scanner.BuildAddScanModePage();
  // Only byte 6 of the add-on page is changed from what the scanner builds; the three pages go out
  // in this order.
  addOn.Set8(6, 1);
  scanner.DefineScanMode(addOn);
}

std::unique_ptr<CMessageImage> CAdjustReader::ScanRawPage(CScanner& scanner, int32_t scanKind) {
  const tagSETTING& r = scanner.Record();
  OnePageRequest request;
  request.scanKind = scanKind;
  request.xResolution = r.xResolution;
  request.yResolution = r.yResolution;
  request.width = r.width;
  request.length = r.length;
  request.bitsPerSample = r.bitsPerSample;
  request.samplesPerPixel = r.samplesPerPixel;
  CScanStream stream(scanner);
  return ScanOnePage(stream, request);
}

void CAdjustReader::SumLines(const CMessageImage& page, CSumBuf& out) const {
  // Built from the current record and the sensor format, so feeder lines are put into pixel order
  // here.
  const CAdjustLineDecoder decoder(scanner_, scanner_.Extras().sensorFormat);
  out.Init(decoder.SamplesPerLine());
  const size_t lineBytes = decoder.LineBytes();
  // Only whole lines count.
  const size_t lines = lineBytes == 0 ? 0 : page.GetDataSize() / lineBytes;
  if (decoder.BitsPerSample() == 12 || decoder.BitsPerSample() == 16) {
    std::vector<uint16_t> samples(decoder.SamplesPerLine());
    for (size_t line = 0; line < lines; ++line) {
      decoder.Decode(page.GetData() + line * lineBytes, samples);
      out.AddLine(samples);
    }
  } else {
    std::vector<uint8_t> samples(decoder.SamplesPerLine());
    for (size_t line = 0; line < lines; ++line) {
      decoder.Decode8(page.GetData() + line * lineBytes, samples);
      out.AddLine8(samples);
    }
  }
  out.Normalize();
}

void CAdjustReader::ReadAdjustLine(CSumBuf& out, bool reinitialise, int flags) {
  RecordGuard guard(scanner_);
  if (reinitialise) {
    // Versions above 3 are not taken; the last accepted one stays.
    scanner_.SetLineWidthMode(scanner_.ReadSensorVersion().first);
    // The scan mode pages are sent only on reinitialise, after the line width mode is set.
    DefineAdjustScanMode(scanner_);
    scanner_.ResetWindowExtras();
  }
  scanner_.WriteAdjustData(scanner_.BuildAdjustData());
  // kFlagDarkLeds swaps in purpose code 509; no other flag bit is tested.
  const int32_t kind = (flags & kFlagDarkLeds) ? kDarkLedsScanKind : scanner_.Record().scanKind;
  std::unique_ptr<CMessageImage> page = ScanRawPage(scanner_, kind);
  // The page's lines are decoded with the geometry they were scanned with.
  CSumBuf sums;
  if (page) SumLines(*page, sums);
  else sums.Init(0);
  const tagSETTING& r = scanner_.Record();
  const std::optional<std::span<const int>> mask = PixelMaskFor(scanner_.GetLineWidthMode(), r.xResolution);
  // The lookup runs after the scan, so an unsupported resolution costs a full read before it
  // throws.
  if (!mask) throw CCmdError(Translate("Software error"));
  // One segment per side and plane: both sides in colour (3 planes) give 6 segments, and one side
  // in gray gives 1.
  const size_t segments = (r.duplex ? 2u : 1u) * std::max<size_t>(r.samplesPerPixel, 1);
  out = ApplyPixelMask(sums, segments, *mask);
  out.Normalize();
}

void CAdjustReader::ReadAdjustLineRaw(CSumBuf& out) {
  RecordGuard guard(scanner_);
  std::unique_ptr<CMessageImage> page = ScanRawPage(scanner_, scanner_.Record().scanKind);
  // Plain unpacking: no readout order, whatever the sensor.
  CSumBuf sums;
  if (page) {
    // Format 0 is not the feeder format, so lines are only unpacked and never reordered; 8-bit
    // lines go through Decode's byte path.
    const int plainFormat = 0;
    const CAdjustLineDecoder decoder(scanner_, plainFormat);
    sums.Init(decoder.SamplesPerLine());
    std::vector<uint16_t> samples(decoder.SamplesPerLine());
    const size_t lineBytes = decoder.LineBytes();
    const size_t lines = lineBytes == 0 ? 0 : page->GetDataSize() / lineBytes;
    for (size_t line = 0; line < lines; ++line) {
      decoder.Decode(page->GetData() + line * lineBytes, samples);
      sums.AddLine(samples);
    }
    sums.Normalize();
  }
  // With no page, out becomes a default-constructed CSumBuf, not one set by Init(0).
  out = std::move(sums);
}

void CAdjustReader::SetProfileGeometry(int32_t lines) {
  tagSETTING& r = scanner_.Record();
  // Both sides are read only with the feeder sensor; the profile starts at the top-left corner.
  r.duplex = scanner_.Extras().sensorFormat == CAdjustLineDecoder::kFeederFormat ? 1 : 0;
  r.bitsPerSample = 12;
  r.width = FullLineWidth(scanner_);
  r.length = lines;
  r.left = 0;
  r.top = 0;
}

void CAdjustReader::ReadScanProfile(CSumBuf& out) {
  RecordGuard guard(scanner_);
  // This outer guard undoes the profile geometry and the cleared selections after the inner read
  // has restored its own changes.
  SetProfileGeometry(kProfileLines);
  ClearColourSelections(scanner_.Record());
  // Reinitialise is always set, so the sensor version is read and the scan mode pages are sent
  // before every profile read.
  ReadAdjustLine(out, true, 0);
}

void CAdjustReader::ReadScanLineSetting(CSumBuf& out) {
  CKdvArchiveLong lines;
  LoadArchiveLong(lines, profile::kAdjustScanLine);
  {
    RecordGuard guard(scanner_);
    SetProfileGeometry(lines.GetValue());
    ClearColourSelections(scanner_.Record());
    // The cleared selections are kept after the read.
    ClearColourSelections(guard.Saved());
    ReadAdjustLine(out, true, kFlagDarkLeds);
  }
}
