/*
 * Holds one address with its bytes, keeping file records as hex text until SetDecoded() replaces
 * it, and compares or merges records by address range. Lengths and end addresses use 64-bit sums,
 * so a record ending at the top of the 32-bit space does not wrap.
 */
#include "firmware/CAddressData.h"

#include <algorithm>
#include <cstring>

CAddressData::CAddressData(uint32_t address, const uint8_t* bytes, size_t length) : address_(address) {
  if (bytes != nullptr) {
    data_ = CByteArray(bytes, length);
    decoded_ = true;
  } else {
    data_.Vector().assign(length, 0xFF);
  }
}

size_t CAddressData::GetLength() const {
  // An undecoded record counts two text characters per byte: "0A1B" gives 2.
  if (decoded_ || sourceText_.empty()) return data_.GetSize();
  return sourceText_.size() / 2;
}

void CAddressData::SetSource(uint32_t address, uint8_t expectedCheck, std::string sourceText, size_t lineNumber) {
  address_ = address;
  expectedCheck_ = expectedCheck;
  sourceText_ = std::move(sourceText);
  lineNumber_ = lineNumber;
  data_.RemoveAll();
  decoded_ = false;
  malformed_ = false;
}

void CAddressData::SetMalformed(size_t lineNumber) {
  *this = CAddressData();
  lineNumber_ = lineNumber;
  malformed_ = true;
}

void CAddressData::SetDecoded(CByteArray data) {
  data_ = std::move(data);
  decoded_ = true;
  // The text has served its purpose; a large file should not be held twice.
  std::string().swap(sourceText_);
}

void CAddressData::CopyFrom(const CAddressData& other) {
  address_ = other.address_;
  data_ = other.data_;
  decoded_ = other.decoded_;
  sourceText_ = other.sourceText_;
  expectedCheck_ = other.expectedCheck_;
  malformed_ = other.malformed_;
  lineNumber_ = other.lineNumber_;
}

size_t CAddressData::OverlapLength(const CAddressData& other) const {
  // This uses GetLength(), so undecoded records count too. Example: a block at 1000h of 100h bytes
  // and a record at 10F0h of 20h bytes give lo 10F0h, hi 1100h and an overlap of 10h.
  const uint64_t lo = std::max<uint64_t>(address_, other.address_);
  const uint64_t hi = std::min(GetEndAddress(), other.GetEndAddress());
  return lo < hi ? static_cast<size_t>(hi - lo) : 0;
}

size_t CAddressData::MergeFrom(const CAddressData& other) {
  const uint64_t lo = std::max<uint64_t>(address_, other.address_);
  // Only bytes that are really there: an undecoded record has none yet.
  const uint64_t otherEnd = uint64_t{other.address_} + other.data_.GetSize();
  const uint64_t hi = std::min<uint64_t>(uint64_t{address_} + data_.GetSize(), otherEnd);
  if (lo >= hi) return 0;
  const size_t count = static_cast<size_t>(hi - lo);
  // Both offsets are relative to each record's own start and lie inside both buffers, because lo
  // and hi fall within both ranges.
  std::memcpy(data_.GetData() + (lo - address_), other.data_.GetData() + (lo - other.address_), count);
  return count;
}

bool CAddressData::DataEquals(const CAddressData& other) const {
  const size_t n = std::min(data_.GetSize(), other.data_.GetSize());
  // A buffer equal to the start of a longer one counts as equal, and an empty buffer equals any
  // other.
  return n == 0 || std::memcmp(data_.GetData(), other.data_.GetData(), n) == 0;
}
