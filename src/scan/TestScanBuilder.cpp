/*
 * Turns one 8-bit page of the scan stream into a top-first bitmap, putting the front side and, for
 * duplex with a back run, the back side next to each other in every row. Build checks the page
 * format and line count, allocates a zeroed bitmap, then walks each line, side, plane and column,
 * applying either the file correction or the HSOT correction before clamping to a byte. The side
 * runs are copied from the CRawToImage layout when the builder is constructed.
 */
#include "scan/TestScanBuilder.h"

#include <algorithm>
#include <new>

#include "device/CCmdError.h"
#include "platform/Translate.h"

namespace {

// What the scanner sent is not the length the window asked for.
constexpr const char* kWrongLength = "スキャナから受け取った画像データの長さが不正です。";

// NaN and non-positive values give 0; e.g. 254.9 becomes 254.
uint8_t Clamp(double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(value);  // truncated toward zero
}

}  // namespace

TestScanBitmap CTestScanBuilder::Build(const CMessageImage& page, const Options& options) const {
  const size_t planes = options.colour ? 3 : 1;
  // A samples-per-pixel value below 1 counts as 1.
  if (page.GetBitsPerSample() != 8 || static_cast<size_t>(std::max(page.GetSamplesPerPixel(), 1)) != planes)
    throw CCmdError(Translate("invalid"));
  // Simplex gray is refused while the layout has a back run.
  if (!options.duplex && !options.colour && back_.length != 0) throw CCmdError(Translate("invalid"));
  const size_t planeBytes = static_cast<size_t>(page.GetBytesPerLine());
  const size_t lineBytes = planes * planeBytes;
  const size_t lines = lineBytes == 0 ? 0 : page.GetDataSize() / lineBytes;
  if (lineBytes == 0 || page.GetDataSize() % lineBytes != 0 ||
      (!options.lengthWaiver && static_cast<int64_t>(lines) < options.windowLength))
    throw CCmdError(Translate(kWrongLength));

  const CRawToImage::SideRun sides[2] = {front_, back_};
  // The back side is drawn only for duplex with a nonzero back run; it gets as many columns as the
  // front.
  const size_t sideCount = options.duplex && back_.length > 0 ? 2 : 1;
  const size_t perSide = front_.length;
  // A back run shorter than the front (a cut line) is padded with black.
  const size_t width = perSide * sideCount;
  // The width is capped at INT32_MAX / 3 so the 24-bit stride and the int fields cannot overflow.
  if (width == 0 || width > INT32_MAX / 3 || lines > INT32_MAX) throw CCmdError(Translate("invalid"));

  TestScanBitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(lines);
  bitmap.bitsPerPixel = options.colour ? 24 : 8;
  bitmap.stride = width * planes;
  try {
    // The zero fill is the black that pads a back run shorter than the front.
    bitmap.rows.assign(bitmap.stride * lines, 0);
  } catch (const std::bad_alloc&) {
    throw CCmdError(Translate("no memory"));
  }

  // Only one correction applies: the file correction needs simplex gray with both vectors, HSOT
  // needs duplex, option 33 and both averages.
  const bool fileCorrection = !options.duplex && !options.colour && options.white && options.black;
  const bool hsot = options.duplex && options.shadingOption == 33 && options.sheetWhite && options.plateWhite;
  // Columns of a reference profile: planes, each both sides of perSide columns.
  const size_t profileSides = 2;
  for (size_t y = 0; y < lines; ++y) {
    const uint8_t* line = page.GetData() + y * lineBytes;
    uint8_t* row = bitmap.rows.data() + y * bitmap.stride;
    for (size_t side = 0; side < sideCount; ++side) {
      const size_t run = std::min(sides[side].length, perSide);
      for (size_t plane = 0; plane < planes; ++plane) {
        // Each line stores its planes one after another, planeBytes apiece, and the side's start
        // is an offset into each plane.
        const uint8_t* in = line + plane * planeBytes + sides[side].start;
        // Bitmap colour pixels are blue, green, red.
        const size_t slot = planes == 3 ? 2 - plane : 0;
        for (size_t x = 0; x < run; ++x) {
          double value = in[x];
          if (fileCorrection) {
            if (x >= options.white->size() || x >= options.black->size())
              throw CCmdError(Translate("The shading data has fewer columns than the image."));
            const long white = (*options.white)[x];
            const long black = (*options.black)[x];
            // E.g. pixel 100, black 320, white 3320: 320 / 16 = 20 (integer), factor 3000 / 3000 =
            // 1, result 80. When white equals black the pixel is left as scanned.
            if (white != black) value = (value - black / 16) * (3000.0 / static_cast<double>(white - black));
          } else if (hsot) {
            // Profile index is plane, then side, then column: colour duplex with perSide 1000,
            // plane 1, back side, x 5 gives (1*2+1)*1000+5 = 3005.
            const size_t column = (plane * profileSides + side) * perSide + x;
            if (column >= options.sheetWhite->GetSize() || column >= options.plateWhite->GetSize())
              throw CCmdError(Translate("The shading data has fewer columns than the image."));
            const uint32_t sheet = (*options.sheetWhite)[column];
            // A zero sheet value leaves the pixel as scanned.
            if (sheet != 0) value = value * (*options.plateWhite)[column] / sheet;
          }
          // The output column is the side's block of perSide columns plus x, times the planes of
          // one pixel.
          row[(side * perSide + x) * planes + slot] = Clamp(value);
        }
      }
    }
  }
  return bitmap;
}
