#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>

#include "scan/CImage.h"

// The strips of one page as the collector gathers them: copies, in arrival order, with
// their count and the sums that size the joined page.
class CImageStripList {
public:
  // Appends a copy of strip; false (list unchanged) when the copy cannot be made.
  bool Append(const CImage& strip);

  size_t GetCount() const { return strips_.size(); }
  bool IsEmpty() const { return strips_.empty(); }
  // The first strip, whose geometry the joined page takes; null when the list is empty.
  const CImage* GetFirst() const;
  int64_t GetTotalHeight() const { return totalHeight_; }
  uint64_t GetTotalDataSize() const { return totalDataSize_; }

  // Takes the first strip out of the list.
  std::optional<CImage> RemoveHead();
  void RemoveAll();

  // Defines result with the first strip's geometry and the summed height, then moves the
  // strips' pixel data into it in order, emptying the list. With no strips the result is the
  // empty image. False (result empty, list unchanged) when the joined image cannot be
  // defined or the strips hold more bytes than it has room for.
  bool Join(CImage& result);

private:
  std::list<CImage> strips_;
  int64_t totalHeight_ = 0;
  uint64_t totalDataSize_ = 0;
};
