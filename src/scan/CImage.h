#pragma once
#include <cstdint>
#include <memory>

#include "scan/tagKDVIMAGEINFO2.h"

// An image: its description record and the pixel memory it owns, plus one 32-bit attribute
// that travels with every copy.
//
// Every size is checked before memory is allocated: a negative field, or a byte count that
// does not fit the record's 32-bit size field, makes the operation fail (return false)
// without touching memory. A definition that fails leaves the image empty (default record,
// no pixels). Pixel memory starts zeroed.
class CImage {
public:
  CImage() = default;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  // A moved-from image is the empty image, so its record never describes pixels it lost.
  CImage(CImage&& other) noexcept;
  CImage& operator=(CImage&& other) noexcept;
  virtual ~CImage() = default;

  // Frees the pixels, resets the record, fills the six geometry fields and allocates
  // bytesPerLine x height bytes.
  bool DefineGeometry(int32_t width, int32_t bytesPerLine, int32_t height, int32_t bitsPerSample,
                      int32_t samplesPerPixel, int32_t planeLayout);
  // Bottom-up bitmap rows: bytes per line is width x bits rounded up to whole 32-bit words.
  // 24 bits per pixel are three 8-bit samples, any other depth one sample of that depth.
  bool DefineDib(int32_t width, int32_t height, int32_t bitsPerPixel);
  // The same row rounding over width x bits x samples.
  bool DefineWithSamples(int32_t width, int32_t height, int32_t bitsPerSample,
                         int32_t samplesPerPixel);
  // Back to the empty image (default record, no pixels); the attribute stays.
  void Free();

  // Distance between line starts: bytes per line for layout 0, samples x bytes per line for
  // layout 1, -1 for any other layout.
  int64_t GetStride() const;
  // Start of line n, or null when the layout has no stride or the whole line does not lie
  // inside the pixel memory.
  uint8_t* GetLineAddress(int32_t line);
  const uint8_t* GetLineAddress(int32_t line) const;

  // A y of -1 means the same as x.
  void SetResolution(int32_t x, int32_t y = -1);

  // Same six geometry fields, attribute and resolution, with fresh (zeroed) pixels.
  bool CopyGeometry(const CImage& other);
  // Geometry plus a copy of the other image's pixel data (its data size in bytes).
  bool CopyFrom(const CImage& other);

  // Change one dimension and reallocate to stride x height bytes, keeping the leading bytes
  // that still fit. On failure the image is left as it was.
  bool SetHeight(int32_t height);
  bool SetBytesPerLine(int32_t bytesPerLine);

  const tagKDVIMAGEINFO2& GetInfo() const { return info_; }
  int32_t GetWidth() const { return info_.width; }
  int32_t GetHeight() const { return info_.height; }
  int32_t GetBytesPerLine() const { return info_.bytesPerLine; }
  uint32_t GetDataSize() const { return info_.dataSize; }
  int32_t GetBitsPerSample() const { return info_.bitsPerSample; }
  int32_t GetSamplesPerPixel() const { return info_.samplesPerPixel; }
  int32_t GetPlaneLayout() const { return info_.planeLayout; }
  int32_t GetXResolution() const { return info_.xResolution; }
  int32_t GetYResolution() const { return info_.yResolution; }
  uint8_t* GetData() { return pixels_.get(); }
  const uint8_t* GetData() const { return pixels_.get(); }

  int32_t GetAttribute() const { return attribute_; }
  void SetAttribute(int32_t value) { attribute_ = value; }

private:
  // Replaces the pixel memory by a zeroed block of size bytes, keeping the first keep bytes
  // of the old one. False, with nothing changed, when the block cannot be had.
  bool Reallocate(uint64_t size, uint64_t keep);

  tagKDVIMAGEINFO2 info_;
  std::unique_ptr<uint8_t[]> pixels_;
  int32_t attribute_ = 0;
};
