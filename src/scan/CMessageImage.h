#pragma once
#include <cstdint>
#include <memory>

#include "device/CMessage.h"
#include "scan/CImage.h"

// One image strip (or a joined page) travelling through the scan stream.
class CMessageImage : public CImage, public CMessage {
public:
  CMessageImage() = default;
  // Defines the geometry at once; when the pixels cannot be had the image is left empty
  // (use Create to find out).
  CMessageImage(int32_t width, int32_t bytesPerLine, int32_t height, int32_t bitsPerSample,
                int32_t samplesPerPixel, int32_t planeLayout);

  // Null when the geometry is refused or its pixels cannot be had.
  static std::unique_ptr<CMessageImage> Create(int32_t width, int32_t bytesPerLine, int32_t height,
                                               int32_t bitsPerSample, int32_t samplesPerPixel,
                                               int32_t planeLayout);

  int32_t GetType() const override { return kMsgImage; }
};
