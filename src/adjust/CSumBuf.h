#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Per-pixel-column sums of scanned lines and the reductions every adjustment measurement
// uses. While lines are added each element is the sum of its column; after Normalize the
// elements are average levels and the line count is 1. Splits and copies carry the line
// count along with the data.
class CSumBuf {
public:
  // What Min answers for an empty buffer (or range).
  static constexpr uint32_t kEmptyMin = 0xFFFFFFFFu;

  CSumBuf() = default;
  explicit CSumBuf(size_t size) : values_(size, 0) {}
  CSumBuf(std::vector<uint32_t> values, uint32_t lineCount)
      : values_(std::move(values)), lineCount_(lineCount) {}

  // Sizes the buffer to size zeroed elements with no lines summed.
  void Init(size_t size);
  size_t GetSize() const { return values_.size(); }
  bool IsEmpty() const { return values_.empty(); }
  uint32_t GetLineCount() const { return lineCount_; }
  void SetLineCount(uint32_t count) { lineCount_ = count; }

  uint32_t operator[](size_t i) const { return values_[i]; }
  uint32_t& operator[](size_t i) { return values_[i]; }
  std::span<const uint32_t> Values() const { return values_; }
  std::span<uint32_t> Values() { return values_; }

  // Adds one line element by element (as far as both reach) and counts it.
  void AddLine(std::span<const uint16_t> samples);
  void AddLine8(std::span<const uint8_t> samples);

  // Sums become rounded averages ((sum + count / 2) / count, halves rounded up) and the
  // count 1. With no line counted the sums are left as they are.
  void Normalize();

  struct Extreme {
    uint32_t value;
    size_t index;  // first occurrence
  };
  Extreme Max() const { return MaxInRange(0, -1); }
  Extreme Min() const { return MinInRange(0, -1); }
  // Over length elements from start; a negative length runs to the end. The range is cut
  // to the buffer; an empty range answers like an empty buffer (Max 0, Min kEmptyMin).
  Extreme MaxInRange(size_t start, long length) const;
  Extreme MinInRange(size_t start, long length) const;
  // (sum + elements x count / 2) / (elements x count): the rounded mean level over every
  // summed line; 0 when empty or nothing was counted.
  uint32_t Average() const;

  // Front and back side.
  std::pair<CSumBuf, CSumBuf> SplitHalves() const;
  // The red, green and blue planes of a line-sequential colour line.
  std::array<CSumBuf, 3> SplitThirds() const;
  // Elements 0, 3, 6 ... / 1, 4, 7 ... / 2, 5, 8 ... (pixel-interleaved red, green, blue).
  std::array<CSumBuf, 3> Deinterleave3() const;
  // Even and odd elements.
  std::pair<CSumBuf, CSumBuf> Deinterleave2() const;

  void Append(const CSumBuf& other);
  void CopyFrom(const CSumBuf& other) { *this = other; }
  // Elements [start, end), cut to the buffer.
  CSumBuf Extract(size_t start, size_t end) const;
  // Index of the element closest to value (the first of equally close ones); -1 when empty.
  long NearestIndex(uint32_t value) const;

private:
  std::vector<uint32_t> values_;
  uint32_t lineCount_ = 0;
};

// The smallest of three channel values leaving out the excluded colour (1 red, 2 green,
// 3 blue; anything else excludes nothing).
uint32_t MinOfChannels(uint32_t r, uint32_t g, uint32_t b, int excludedColour);
