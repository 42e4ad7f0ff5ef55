/*
 * Scans one fed sheet for the paper-fed adjustments and cuts its converted lines into separate
 * front and back pictures, then makes column profiles and debug files from them. ScanChartSheet
 * sets the scanner's record and a matching one-page request and scans. It then passes the page to
 * CutSide once per side, using the layout's side runs and shifting the back by the offset read
 * from service page 0.
 */
#include "adjust/ChartScan.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "adjust/CAdjustReader.h"
#include "adjust/PaperAdjustMath.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/BmpWriter.h"
#include "scan/CRawToImage.h"
#include "scan/CScanStream.h"
#include "scan/OnePageScan.h"
#include "scanner/CScanner.h"

namespace {

constexpr const char* kNotEnoughMemory = "Not enough memory.";

// One side's picture run out of every converted line; the back moved by lineShift lines
// (positive: it lies that many lines later on the page). Lines beyond the page repeat the
// nearest line, so the shift adds no step a search could take for an edge.
ChartImage CutSide(const CMessageImage& page, size_t lines, CRawToImage::SideRun run, int lineShift) {
  ChartImage image;
  const size_t lineBytes = static_cast<size_t>(page.GetBytesPerLine());
  // A side run that reaches past a line, or an empty run or page, gives an empty picture instead
  // of a read outside the page.
  if (lines == 0 || run.length == 0 || run.start + run.length > lineBytes) return image;
  image.width = static_cast<int>(run.length);
  image.height = static_cast<int>(lines);
  image.pixels.resize(run.length * lines);
  for (size_t y = 0; y < lines; ++y) {
    const int64_t from = std::clamp<int64_t>(static_cast<int64_t>(y) + lineShift, 0, static_cast<int64_t>(lines) - 1);
    std::memcpy(image.pixels.data() + y * run.length, page.GetData() + from * lineBytes + run.start, run.length);
  }
  return image;
}

}  // namespace

ChartSheet ScanChartSheet(CScanner& scanner, int32_t purposeCode, int32_t topLines) {
  tagSETTING& r = scanner.Record();
  // The offset value is read before the record is changed for the scan.
  const uint32_t backOffsetValue = scanner.ReadServicePage().Get32(0);
  r.duplex = 1;
  r.scanKind = purposeCode;
  r.bitsPerSample = 8;
  r.samplesPerPixel = 1;
  r.width = CAdjustReader::FullLineWidth(scanner);
  r.length = scanner.GetMaxLength();
  r.left = 0;
  r.top = topLines;

  // The request carries the same window, resolution and sample format as the record.
  OnePageRequest request;
  request.scanKind = purposeCode;
  request.xResolution = r.xResolution;
  request.yResolution = r.yResolution;
  request.width = r.width;
  request.length = r.length;
  request.top = topLines;
  request.bitsPerSample = 8;
  request.samplesPerPixel = 1;
  const CRawToImage layout(scanner, scanner.GetLineWidthMode());
  CScanStream stream(scanner);
  std::unique_ptr<CMessageImage> page = ScanOnePage(stream, request);

  ChartSheet sheet;
  sheet.yResolution = r.yResolution;
  // A missing page, a page not at 8 bits per sample, or one with no line width gives a sheet with
  // only its resolution set.
  if (!page || page->GetBitsPerSample() != 8 || page->GetBytesPerLine() <= 0) return sheet;
  // A trailing partial line is dropped by the integer division.
  const size_t lines = page->GetDataSize() / static_cast<size_t>(page->GetBytesPerLine());
  sheet.front = CutSide(*page, lines, layout.Front(), 0);
  sheet.back = CutSide(*page, lines, layout.Back(), BackSideLineOffset(backOffsetValue, r.yResolution));
  return sheet;
}

std::vector<uint8_t> ColumnProfile(const ChartImage& image, int column) {
  // An unusable image or column is reported with the same text as a failed allocation, so callers
  // see one failure for both.
  if (image.height <= 0 || column < 0 || column >= image.width ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    throw CCmdError(Translate(kNotEnoughMemory));
  try {
    std::vector<uint8_t> profile(static_cast<size_t>(image.height));
    for (size_t y = 0; y < profile.size(); ++y) profile[y] = image.pixels[y * image.width + column];
    return profile;
  } catch (const std::bad_alloc&) {
    throw CCmdError(Translate(kNotEnoughMemory));
  }
}

bool SaveChartImage(const std::filesystem::path& path, const ChartImage& image, int resolution) {
  if (image.width <= 0 || image.height <= 0) return false;
  // Rows lie width bytes apart, and only a WriteBmpFile result of 0 counts as success.
  return WriteBmpFile(path.string(), image.pixels, image.width, image.height, resolution, 8,
                      static_cast<size_t>(image.width)) == 0;
}

bool SaveProfileText(const std::filesystem::path& path, std::span<const uint8_t> profile) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Binary mode keeps the "\r\n" endings as written. The result is the stream's state after the
  // last value, so an empty profile answers true when the file opened.
  for (uint8_t level : profile) out << static_cast<int>(level) << "\r\n";
  return static_cast<bool>(out);
}
