/*
 * Keeps copies of a page's strips in arrival order, together with their summed height and data
 * size. Append and RemoveHead keep both sums in step with the list's contents. Join sizes the page
 * from those sums and drains the list into it.
 */
#include "scan/CImageStripList.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

bool CImageStripList::Append(const CImage& strip) {
  CImage copy;
  if (!copy.CopyFrom(strip)) return false;
  try {
    strips_.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The sums are updated only after the push succeeded, so a failed Append leaves the list and its
  // totals as they were.
  totalHeight_ += strips_.back().GetHeight();
  totalDataSize_ += strips_.back().GetDataSize();
  return true;
}

const CImage* CImageStripList::GetFirst() const { return strips_.empty() ? nullptr : &strips_.front(); }

std::optional<CImage> CImageStripList::RemoveHead() {
  if (strips_.empty()) return std::nullopt;
  CImage head = std::move(strips_.front());
  strips_.pop_front();
  totalHeight_ -= head.GetHeight();
  totalDataSize_ -= head.GetDataSize();
  return head;
}

void CImageStripList::RemoveAll() {
  strips_.clear();
  totalHeight_ = 0;
  totalDataSize_ = 0;
}

bool CImageStripList::Join(CImage& result) {
  result.Free();
  if (strips_.empty()) return true;
  const CImage& first = strips_.front();
  // A summed height beyond the 32-bit height field cannot be defined.
  if (totalHeight_ > std::numeric_limits<int32_t>::max()) return false;
  if (!result.DefineGeometry(first.GetWidth(), first.GetBytesPerLine(), int32_t(totalHeight_),
                             first.GetBitsPerSample(), first.GetSamplesPerPixel(),
                             first.GetPlaneLayout()))
    return false;
  // Strips of another line length than the first could hold more bytes than the page.
  if (totalDataSize_ > result.GetDataSize()) {
    // Undoes the definition so that result is the empty image promised on failure, with the list
    // still intact.
    result.Free();
    return false;
  }
  uint64_t offset = 0;
  // Each strip taken out is copied at the running offset, so the list ends up empty.
  while (std::optional<CImage> strip = RemoveHead()) {
    if (strip->GetDataSize() > 0)
      std::memcpy(result.GetData() + offset, strip->GetData(), strip->GetDataSize());
    offset += strip->GetDataSize();
  }
  return true;
}
