#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "adjust/CSumBuf.h"
#include "scan/CMessageImage.h"
#include "scan/CRawToImage.h"

// A bitmap ready for the BMP writer: rows top row first, `stride` bytes apart; 8-bit gray
// or 24-bit colour (blue, green, red per pixel).
struct TestScanBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  size_t stride = 0;
  std::vector<uint8_t> rows;
};

// The image builders of the test scan: from a page of the scan stream (8 bits, segments in
// pixel order) to the bitmap that is saved. Each line of the bitmap holds the front side's
// picture and, for duplex, the back side's picture beside it.
//  - simplex gray: corrected with the shading reference files when both were read
//    (factor 3000 / (white - black) per column, applied to the pixel less black / 16,
//    limited to 0..255);
//  - duplex with HSOT correction: every column scaled by the back plate's white over the
//    shading sheet's white (both averages of the HSOT sequence);
//  - any other: the picture as it was scanned.
// Failures are thrown as CCmdError: "invalid" for a page the builder is not made for, the
// line-count message for a page too short, "no memory", and a reference file shorter than
// the picture.
class CTestScanBuilder {
public:
  struct Options {
    bool duplex = false;
    bool colour = false;
    int shadingOption = 0;
    // Without the waiver the page must have at least windowLength lines.
    bool lengthWaiver = true;
    int32_t windowLength = 0;
    // The simplex gray correction; used when both are given.
    const std::vector<long>* white = nullptr;
    const std::vector<long>* black = nullptr;
    // The HSOT averages (white, both sides, profile layout); used with option 33.
    const CSumBuf* sheetWhite = nullptr;
    const CSumBuf* plateWhite = nullptr;
  };

  explicit CTestScanBuilder(const CRawToImage& layout) : front_(layout.Front()), back_(layout.Back()) {}

  TestScanBitmap Build(const CMessageImage& page, const Options& options) const;

private:
  CRawToImage::SideRun front_;
  CRawToImage::SideRun back_;
};
