#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "firmware/CAddressData.h"

// An owning list of address records in file order; destroying it destroys the records.
class CAddressDataList {
public:
  CAddressDataList() = default;
  CAddressDataList(const CAddressDataList&) = delete;
  CAddressDataList& operator=(const CAddressDataList&) = delete;
  CAddressDataList(CAddressDataList&&) = default;
  CAddressDataList& operator=(CAddressDataList&&) = default;

  size_t GetCount() const { return records_.size(); }
  bool IsEmpty() const { return records_.empty(); }
  CAddressData& GetAt(size_t index) { return *records_.at(index); }
  const CAddressData& GetAt(size_t index) const { return *records_.at(index); }

  CAddressData& Add(std::unique_ptr<CAddressData> record);
  // Deletes every record for which the predicate holds, keeping the order of the rest.
  void RemoveIf(const std::function<bool(const CAddressData&)>& predicate);
  // Deletes the records whose flag is set (flags by index; missing flags count as clear).
  void RemoveFlagged(const std::vector<bool>& flags);
  void RemoveAll() { records_.clear(); }
  // Hands every record over, in order, and leaves the list empty.
  std::vector<std::unique_ptr<CAddressData>> TakeAll();

  // Sum of the record lengths.
  uint64_t TotalLength() const;

private:
  std::vector<std::unique_ptr<CAddressData>> records_;
};
