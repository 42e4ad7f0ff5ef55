/*
 * Message images defined from six geometry fields. The constructor ignores whether the definition
 * succeeded, leaving an empty image on failure. Create reports that failure as null.
 */
#include "scan/CMessageImage.h"

CMessageImage::CMessageImage(int32_t width, int32_t bytesPerLine, int32_t height,
                             int32_t bitsPerSample, int32_t samplesPerPixel, int32_t planeLayout) {
  DefineGeometry(width, bytesPerLine, height, bitsPerSample, samplesPerPixel, planeLayout);
}

std::unique_ptr<CMessageImage> CMessageImage::Create(int32_t width, int32_t bytesPerLine,
                                                     int32_t height, int32_t bitsPerSample,
                                                     int32_t samplesPerPixel, int32_t planeLayout) {
  auto image = std::make_unique<CMessageImage>();
  // The object exists before the pixel block is asked for, so a refused size yields null here
  // rather than an exception.
  if (!image->DefineGeometry(width, bytesPerLine, height, bitsPerSample, samplesPerPixel,
                             planeLayout))
    return nullptr;
  return image;
}
