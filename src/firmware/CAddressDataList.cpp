/*
 * Owns address records through unique_ptr in insertion order and removes them in place without
 * reordering the rest.
 */
#include "firmware/CAddressDataList.h"

#include <algorithm>

CAddressData& CAddressDataList::Add(std::unique_ptr<CAddressData> record) {
  records_.push_back(std::move(record));
  // The reference stays valid while the record is in the list, since growing the vector moves only
  // the pointers.
  return *records_.back();
}

void CAddressDataList::RemoveIf(const std::function<bool(const CAddressData&)>& predicate) {
  std::erase_if(records_, [&](const std::unique_ptr<CAddressData>& record) { return predicate(*record); });
}

uint64_t CAddressDataList::TotalLength() const {
  uint64_t total = 0;
  for (const auto& record : records_) total += record->GetLength();
  return total;
}

void CAddressDataList::RemoveFlagged(const std::vector<bool>& flags) {
  size_t kept = 0;
  // Stable compaction: kept records slide down over removed ones, then the tail is cut.
  for (size_t i = 0; i < records_.size(); ++i) {
    if (i < flags.size() && flags[i]) continue;
    if (kept != i) records_[kept] = std::move(records_[i]);
    ++kept;
  }
  records_.resize(kept);
}

std::vector<std::unique_ptr<CAddressData>> CAddressDataList::TakeAll() {
  std::vector<std::unique_ptr<CAddressData>> taken;
  taken.swap(records_);
  return taken;
}
