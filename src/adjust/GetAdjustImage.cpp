/*
 * Scans one raw adjustment page and writes it as TIFF and bitmap files. It first fills the
 * scanner's setting record for a full-width, 12-bit, feeder-format scan. It then copies the stored
 * gain, offset and LED values into the live slots and sends the adjust data before scanning. The
 * raw page is regrouped into planar lines that hold each plane's front and back picture runs. The
 * writers take these lines as they are for gray, or converted to RGB pixels for colour. Two
 * settings choose the raw files, written from the samples as read, and the shading files, written
 * after the samples are shifted up to 16 bits.
 */
#include "adjust/GetAdjustImage.h"

#include <vector>

#include <algorithm>
#include <cstring>

#include "adjust/CAdjustLineDecoder.h"
#include "adjust/CAdjustReader.h"
#include "adjust/RawSamples.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "platform/ProcessPaths.h"
#include "platform/Translate.h"
#include "scan/BmpWriter.h"
#include "scan/CRawToImage.h"
#include "scan/TiffWriter.h"
#include "scanner/CScanner.h"

namespace {

int32_t LoadScannerValue(const char* name, int32_t defaultValue) {
  CKdvArchiveLong value;
  return LoadArchiveLong(value, kSectionScanner, name, defaultValue);
}

// 8-bit rows for the bitmap writer from samples of `shift` more bits: gray as it is,
// colour as blue, green, red.
std::vector<uint8_t> BitmapRows(const std::vector<uint16_t>& samples, size_t pixelsPerRow, size_t rows,
                                size_t samplesPerPixel, int shift) {
  // The output has one byte per input sample, so it is sized from the sample count.
  std::vector<uint8_t> out(samples.size());
  for (size_t row = 0; row < rows; ++row) {
    const uint16_t* in = samples.data() + row * pixelsPerRow * samplesPerPixel;
    uint8_t* to = out.data() + row * pixelsPerRow * samplesPerPixel;
    for (size_t x = 0; x < pixelsPerRow; ++x) {
      for (size_t s = 0; s < samplesPerPixel; ++s) {
        // For three samples, index 2 - s reverses the order, so RGB input comes out as blue,
        // green, red.
        const size_t from = samplesPerPixel == 3 ? 2 - s : s;
        to[x * samplesPerPixel + s] = static_cast<uint8_t>(in[x * samplesPerPixel + from] >> shift);
      }
    }
  }
  return out;
}

}  // namespace

bool GetAdjustImage(CScanner& scanner, const std::string& shadingImagePath) {
  const int32_t scanLength = LoadScannerValue("Scan Length", 0);
  const int32_t getRawImage = LoadScannerValue("GetRawImage", 0);
  const int32_t getShadingImage = LoadScannerValue("GetShadingImage", 1);

  tagSETTING& r = scanner.Record();
  const int sensorFormat = scanner.Extras().sensorFormat;
  r.scanKind = 0;
  r.duplex = sensorFormat == CAdjustLineDecoder::kFeederFormat ? 1 : 0;
  r.bitsPerSample = 12;
  r.width = CAdjustReader::FullLineWidth(scanner);
  r.left = 0;
  r.top = 0;
  // This check comes after the record fields above are set, so those fields stay changed when the
  // function answers false.
  if (sensorFormat != CAdjustLineDecoder::kFeederFormat) {
    TheOperator().MessageBox(Translate("not line order"), "", kMbOk);
    return false;
  }
  const int32_t maxLength = scanner.GetMaxLength();
  // Only 1 through maxLength is taken as given. With a maximum of 5000, a setting of 6000 scans
  // 5000 lines.
  r.length = scanLength >= 1 && scanLength <= maxLength ? scanLength : maxLength;
  r.singleColourFront = r.singleColourBack = 0;
  r.excludedColourFront = r.excludedColourBack = 0;
  CAdjustReader::DefineAdjustScanMode(scanner);
  // The values the adjustments stored: the saved gain and offset groups and the adjusted
  // LED drives become the live ones.
  std::copy(std::begin(r.gain[1]), std::end(r.gain[1]), r.gain[0]);
  std::copy(std::begin(r.offset[1]), std::end(r.offset[1]), r.offset[0]);
  std::copy(std::begin(scanner.Extras().adjustedFrontLed), std::end(scanner.Extras().adjustedFrontLed), r.frontLed);
  std::copy(std::begin(scanner.Extras().adjustedBackLed), std::end(scanner.Extras().adjustedBackLed), r.backLed);
  scanner.WriteAdjustData(scanner.BuildAdjustData());
  scanner.ResetWindowExtras();
  std::unique_ptr<CMessageImage> page = CAdjustReader::ScanRawPage(scanner, 0);

  WriteLog("Expand12To16Bit Start\n");
  // The page arrives with its samples unpacked to 16 bits and its segments in pixel order;
  // each plane keeps the two sides' picture runs, front then back.
  const CRawToImage layout(scanner, scanner.GetLineWidthMode());
  const size_t planes = std::max<size_t>(r.samplesPerPixel, 1);
  const CRawToImage::SideRun runs[2] = {layout.Front(), layout.Back()};
  const size_t perSide = runs[0].length;
  // Two sides are used only when the back run has the same nonzero length as the front run;
  // otherwise each plane holds the front run alone.
  const size_t sides = runs[1].length == perSide && perSide > 0 ? 2 : 1;
  const size_t perLine = planes * sides * perSide;
  const size_t lineBytes = layout.ConvertedLineBytes();
  // No page, a zero line size, or a page not at 16 bits per sample gives zero lines, so planar
  // stays empty.
  const size_t lines = page && lineBytes > 0 && page->GetBitsPerSample() == 16 ? page->GetDataSize() / lineBytes : 0;
  std::vector<uint16_t> planar(perLine * lines);
  for (size_t line = 0; line < lines; ++line) {
    const uint8_t* in = page->GetData() + line * lineBytes;
    uint16_t* out = planar.data() + line * perLine;
    // Each plane takes an equal share of the converted line. Within a plane, runs[side].start
    // counts 16-bit samples, hence the factor 2. For example, 12000 line bytes with three planes
    // puts plane 1 at byte 4000.
    for (size_t plane = 0; plane < planes; ++plane)
      for (size_t side = 0; side < sides; ++side, out += perSide)
        std::memcpy(out, in + (plane * lineBytes / planes) + 2 * runs[side].start, 2 * perSide);
  }
  // Frees the page's buffer before the output copies are made.
  page.reset();
  WriteLog("Expand12To16Bit End\n");

  const bool colour = planes == 3;
  const size_t samplesPerPixel = colour ? 3 : 1;
  // pixelsPerRow counts both sides, so each image row shows the front and back runs side by side.
  const size_t pixelsPerRow = perLine / samplesPerPixel;
  const int width = static_cast<int>(pixelsPerRow);
  const int height = static_cast<int>(lines);
  const int resolution = r.xResolution;
  const int tiffBits = 16 * static_cast<int>(samplesPerPixel);
  const int bmpBits = 8 * static_cast<int>(samplesPerPixel);
  // Colour lines hold six planes (front red, back red, ...); the files want RGB pixels.
  auto toPixels = [&](const std::vector<uint16_t>& source) {
    if (!colour) return source;
    std::vector<uint16_t> pixels(source.size());
    LineToPixel(pixels, source, perLine, perLine, lines, sides == 2);
    return pixels;
  };

  if (getRawImage != 0) {
    const std::vector<uint16_t> pixels = toPixels(planar);
    const std::string folder = TempFolder().string();
    WriteTiffFile(folder + "/nama.tif", pixels, width, height, perLine, resolution, tiffBits);
    // Shift 4 keeps the top 8 of the 12 bits read.
    const std::vector<uint8_t> rows = BitmapRows(pixels, pixelsPerRow, lines, samplesPerPixel, 4);
    WriteBmpFile(folder + "/nama.bmp", rows, width, height, resolution, bmpBits, perLine);
  }
  // Runs after the raw files because it shifts planar in place.
  if (getShadingImage != 0) {
    WriteLog("Bit Adjustment Start\n");
    // 12-bit samples fill the 16-bit range.
    for (uint16_t& sample : planar) sample = static_cast<uint16_t>(sample << 4);
    WriteLog("Bit Adjustment End\n");
    const std::vector<uint16_t> pixels = toPixels(planar);
    WriteLog("Save Tiff Start\n");
    // After the shift to 16 bits, shift 8 keeps the same top 8 bits as the raw bitmap.
    const std::vector<uint8_t> rows = BitmapRows(pixels, pixelsPerRow, lines, samplesPerPixel, 8);
    // A relative path, so the file is written to the process's current folder.
    WriteBmpFile("shading.bmp", rows, width, height, resolution, bmpBits, perLine);
    WriteTiffFile(shadingImagePath, pixels, width, height, perLine, resolution, tiffBits);
    WriteLog("Save Tiff End\n");
  }
  return true;
}
