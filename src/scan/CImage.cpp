#include "scan/CImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// The record's size field is 32 bits wide; no image may hold more than that.
constexpr uint64_t kMaxDataSize = std::numeric_limits<uint32_t>::max();

// a x b for non-negative factors, or false when the product does not fit 64 bits.
bool Multiply(uint64_t a, uint64_t b, uint64_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

// Bytes of a row of the given bit width rounded up to whole 32-bit words, or -1 when a
// factor is negative or the row would not fit a 32-bit bytes-per-line field.
int64_t RoundedRowBytes(int32_t width, int32_t bits, int32_t samples) {
  if (width < 0 || bits < 0 || samples < 0) return -1;
  uint64_t rowBits = 0;
  if (!Multiply(uint64_t(width), uint64_t(bits), rowBits) ||
      !Multiply(rowBits, uint64_t(samples), rowBits))
    return -1;
  const uint64_t rowBytes = (rowBits / 32 + (rowBits % 32 != 0)) * 4;
  return rowBytes > uint64_t(std::numeric_limits<int32_t>::max()) ? -1 : int64_t(rowBytes);
}

// stride x height when both are non-negative and the result fits the size field, else -1.
int64_t CheckedDataSize(int64_t stride, int32_t height) {
  if (stride < 0 || height < 0) return -1;
  uint64_t size = 0;
  if (!Multiply(uint64_t(stride), uint64_t(height), size) || size > kMaxDataSize) return -1;
  return int64_t(size);
}

int64_t StrideFor(int32_t planeLayout, int32_t samplesPerPixel, int32_t bytesPerLine) {
  if (planeLayout == 0) return bytesPerLine;
  if (planeLayout == 1) return int64_t{samplesPerPixel} * bytesPerLine;
  return -1;
}

}  // namespace

CImage::CImage(CImage&& other) noexcept
    : info_(std::exchange(other.info_, tagKDVIMAGEINFO2{})),
      pixels_(std::move(other.pixels_)),
      attribute_(other.attribute_) {}

CImage& CImage::operator=(CImage&& other) noexcept {
  if (&other != this) {
    info_ = std::exchange(other.info_, tagKDVIMAGEINFO2{});
    pixels_ = std::move(other.pixels_);
    attribute_ = other.attribute_;
  }
  return *this;
}

bool CImage::Reallocate(uint64_t size, uint64_t keep) {
  if (size == 0) {
    pixels_.reset();
    return true;
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]());
  if (!block) return false;
  const uint64_t kept = pixels_ ? std::min(keep, size) : 0;
  if (kept > 0) std::memcpy(block.get(), pixels_.get(), kept);
  pixels_ = std::move(block);
  return true;
}

void CImage::Free() {
  pixels_.reset();
  info_ = tagKDVIMAGEINFO2{};
}

bool CImage::DefineGeometry(int32_t width, int32_t bytesPerLine, int32_t height,
                            int32_t bitsPerSample, int32_t samplesPerPixel, int32_t planeLayout) {
  Free();
  if (width < 0 || bitsPerSample < 0 || samplesPerPixel < 0) return false;
  const int64_t size = CheckedDataSize(bytesPerLine, height);
  if (size < 0 || !Reallocate(uint64_t(size), 0)) return false;
  info_.width = width;
  info_.bytesPerLine = bytesPerLine;
  info_.height = height;
  info_.bitsPerSample = bitsPerSample;
  info_.samplesPerPixel = samplesPerPixel;
  info_.planeLayout = planeLayout;
  info_.dataSize = uint32_t(size);
  return true;
}

bool CImage::DefineDib(int32_t width, int32_t height, int32_t bitsPerPixel) {
  const bool rgb = bitsPerPixel == 24;
  const int64_t rowBytes = RoundedRowBytes(width, bitsPerPixel, 1);
  if (rowBytes < 0) {
    Free();
    return false;
  }
  return DefineGeometry(width, int32_t(rowBytes), height, rgb ? 8 : bitsPerPixel, rgb ? 3 : 1, 1);
}

bool CImage::DefineWithSamples(int32_t width, int32_t height, int32_t bitsPerSample,
                               int32_t samplesPerPixel) {
  const int64_t rowBytes = RoundedRowBytes(width, bitsPerSample, samplesPerPixel);
  if (rowBytes < 0) {
    Free();
    return false;
  }
  return DefineGeometry(width, int32_t(rowBytes), height, bitsPerSample, samplesPerPixel, 1);
}

int64_t CImage::GetStride() const {
  return StrideFor(info_.planeLayout, info_.samplesPerPixel, info_.bytesPerLine);
}

const uint8_t* CImage::GetLineAddress(int32_t line) const {
  const int64_t stride = GetStride();
  if (!pixels_ || stride <= 0 || line < 0 || line >= info_.height) return nullptr;
  // The whole line must lie in the pixel memory: line + 1 <= dataSize / stride.
  if (uint64_t(line) >= info_.dataSize / uint64_t(stride)) return nullptr;
  return pixels_.get() + uint64_t(line) * uint64_t(stride);
}

uint8_t* CImage::GetLineAddress(int32_t line) {
  return const_cast<uint8_t*>(std::as_const(*this).GetLineAddress(line));
}

void CImage::SetResolution(int32_t x, int32_t y) {
  info_.xResolution = x;
  info_.yResolution = y == -1 ? x : y;
}

bool CImage::CopyGeometry(const CImage& other) {
  // Read everything first: other may be this image.
  const tagKDVIMAGEINFO2 from = other.info_;
  const int32_t attribute = other.attribute_;
  if (!DefineGeometry(from.width, from.bytesPerLine, from.height, from.bitsPerSample,
                      from.samplesPerPixel, from.planeLayout))
    return false;
  SetResolution(from.xResolution, from.yResolution);
  attribute_ = attribute;
  return true;
}

bool CImage::CopyFrom(const CImage& other) {
  if (&other == this) return true;
  // The whole record and as many bytes as the other image holds, which after SetHeight or
  // SetBytesPerLine may be more than bytes per line x height.
  const tagKDVIMAGEINFO2 from = other.info_;
  Free();
  if (!Reallocate(from.dataSize, 0)) return false;
  if (from.dataSize > 0) std::memcpy(pixels_.get(), other.pixels_.get(), from.dataSize);
  info_ = from;
  attribute_ = other.attribute_;
  return true;
}

bool CImage::SetHeight(int32_t height) {
  const int64_t size = CheckedDataSize(GetStride(), height);
  if (size < 0 || !Reallocate(uint64_t(size), info_.dataSize)) return false;
  info_.height = height;
  info_.dataSize = uint32_t(size);
  return true;
}

bool CImage::SetBytesPerLine(int32_t bytesPerLine) {
  if (bytesPerLine < 0) return false;
  const int64_t stride = StrideFor(info_.planeLayout, info_.samplesPerPixel, bytesPerLine);
  const int64_t size = CheckedDataSize(stride, info_.height);
  if (size < 0 || !Reallocate(uint64_t(size), info_.dataSize)) return false;
  info_.bytesPerLine = bytesPerLine;
  info_.dataSize = uint32_t(size);
  return true;
}
