#pragma once
#include <cstdint>

// Description of one image, seventeen 32-bit fields.
//
// dataAddress is always 0 here: a 32-bit field cannot hold a pointer on a 64-bit system,
// and a record copied as a block must not point into another image's memory. The pixels
// are reached through CImage::GetData() and CImage::GetLineAddress().
struct tagKDVIMAGEINFO2 {
  uint32_t size = 68;
  uint32_t dataAddress = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  int32_t width = 0;         // pixels
  int32_t height = 0;        // lines
  int32_t bytesPerLine = 0;
  uint32_t dataSize = 0;     // bytes of pixel data
  int32_t bitsPerSample = 0;
  int32_t samplesPerPixel = 0;
  // 0: samples interleaved in one line of bytesPerLine bytes; 1: each line holds its
  // samples as separate planes of bytesPerLine bytes each.
  int32_t planeLayout = 1;
  int32_t xResolution = 0;
  int32_t yResolution = 0;
  uint32_t reserved3 = 0;
  uint32_t reserved4 = 0;
  uint32_t reserved5 = 0;
  uint32_t reserved6 = 0;

  bool operator==(const tagKDVIMAGEINFO2&) const = default;
};

static_assert(sizeof(tagKDVIMAGEINFO2) == 68, "the record is seventeen 32-bit fields");
