/*
 * Implements the column-sum buffer. Lines are added into per-column sums together with their
 * count, and Normalize turns the sums into rounded averages. The range, split and search helpers
 * read the values and pass the line count on to every buffer they make.
 */
#include "adjust/CSumBuf.h"

#include <algorithm>

void CSumBuf::Init(size_t size) {
  values_.assign(size, 0);
  lineCount_ = 0;
}

// Columns beyond the shorter of the two lengths are left as they are, but the line is still
// counted.
void CSumBuf::AddLine(std::span<const uint16_t> samples) {
  const size_t n = std::min(samples.size(), values_.size());
  for (size_t i = 0; i < n; ++i) values_[i] += samples[i];
  ++lineCount_;
}

void CSumBuf::AddLine8(std::span<const uint8_t> samples) {
  const size_t n = std::min(samples.size(), values_.size());
  for (size_t i = 0; i < n; ++i) values_[i] += samples[i];
  ++lineCount_;
}

void CSumBuf::Normalize() {
  // A count of 0 would divide by zero: no line, nothing to average.
  if (lineCount_ == 1 || lineCount_ == 0) return;
  const uint64_t count = lineCount_;
  // For sums 9 and 10 over 4 lines, (9 + 2) / 4 = 2 and (10 + 2) / 4 = 3. The 64-bit sum keeps the
  // added half from overflowing.
  for (uint32_t& v : values_) v = static_cast<uint32_t>((uint64_t{v} + count / 2) / count);
  lineCount_ = 1;
}

namespace {

// [first, last) of a range request, cut to size elements.
std::pair<size_t, size_t> CutRange(size_t size, size_t start, long length) {
  // With size 10, start 8 and length 5 the range is [8, 10). A start past the end gives an empty
  // range at size.
  const size_t first = std::min(start, size);
  const size_t last = length < 0 ? size : first + std::min<size_t>(static_cast<size_t>(length), size - first);
  return {first, last};
}

}  // namespace

CSumBuf::Extreme CSumBuf::MaxInRange(size_t start, long length) const {
  const auto [first, last] = CutRange(values_.size(), start, length);
  Extreme best{0, 0};
  // The strict comparison keeps the first of equal extremes.
  for (size_t i = first; i < last; ++i)
    if (i == first || values_[i] > best.value) best = {values_[i], i};
  return best;
}

CSumBuf::Extreme CSumBuf::MinInRange(size_t start, long length) const {
  const auto [first, last] = CutRange(values_.size(), start, length);
  Extreme best{kEmptyMin, 0};
  for (size_t i = first; i < last; ++i)
    if (i == first || values_[i] < best.value) best = {values_[i], i};
  return best;
}

uint32_t CSumBuf::Average() const {
  // For values {6, 7} summed over 2 lines, the divisor is 4 and the result is (13 + 2) / 4 = 3.
  const uint64_t divisor = uint64_t{values_.size()} * lineCount_;
  if (divisor == 0) return 0;
  uint64_t sum = 0;
  for (uint32_t v : values_) sum += v;
  return static_cast<uint32_t>((sum + divisor / 2) / divisor);
}

std::pair<CSumBuf, CSumBuf> CSumBuf::SplitHalves() const {
  // An odd size gives the extra element to the back half.
  const size_t half = values_.size() / 2;
  return {Extract(0, half), Extract(half, values_.size())};
}

std::array<CSumBuf, 3> CSumBuf::SplitThirds() const {
  // Size 10 gives [0, 3), [3, 6) and [6, 10); the last plane takes the remainder.
  const size_t third = values_.size() / 3;
  return {Extract(0, third), Extract(third, 2 * third), Extract(2 * third, values_.size())};
}

std::array<CSumBuf, 3> CSumBuf::Deinterleave3() const {
  std::array<CSumBuf, 3> planes{CSumBuf({}, lineCount_), CSumBuf({}, lineCount_), CSumBuf({}, lineCount_)};
  for (size_t i = 0; i < values_.size(); ++i) planes[i % 3].values_.push_back(values_[i]);
  return planes;
}

std::pair<CSumBuf, CSumBuf> CSumBuf::Deinterleave2() const {
  std::pair<CSumBuf, CSumBuf> planes{CSumBuf({}, lineCount_), CSumBuf({}, lineCount_)};
  for (size_t i = 0; i < values_.size(); ++i)
    (i % 2 == 0 ? planes.first : planes.second).values_.push_back(values_[i]);
  return planes;
}

void CSumBuf::Append(const CSumBuf& other) {
  // An empty buffer takes the other buffer's line count; otherwise it keeps its own count whatever
  // the other's is.
  if (values_.empty()) lineCount_ = other.lineCount_;
  values_.insert(values_.end(), other.values_.begin(), other.values_.end());
}

CSumBuf CSumBuf::Extract(size_t start, size_t end) const {
  const size_t first = std::min(start, values_.size());
  // An end before start is clamped to start, so the slice is empty rather than reversed.
  const size_t last = std::clamp(end, first, values_.size());
  return CSumBuf(std::vector<uint32_t>(values_.begin() + static_cast<long>(first),
                                       values_.begin() + static_cast<long>(last)),
                 lineCount_);
}

long CSumBuf::NearestIndex(uint32_t value) const {
  long best = -1;
  uint32_t bestDistance = 0;
  for (size_t i = 0; i < values_.size(); ++i) {
    const uint32_t distance = values_[i] > value ? values_[i] - value : value - values_[i];
    // The strict comparison keeps the first of equally close elements, and the unsigned distance
    // is taken from the larger value, so it never goes negative.
    if (best < 0 || distance < bestDistance) {
      best = static_cast<long>(i);
      bestDistance = distance;
    }
  }
  return best;
}

uint32_t MinOfChannels(uint32_t r, uint32_t g, uint32_t b, int excludedColour) {
  switch (excludedColour) {
    case 1: return std::min(g, b);
    case 2: return std::min(r, b);
    case 3: return std::min(r, g);
    default: return std::min({r, g, b});
  }
}
