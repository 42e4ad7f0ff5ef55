#include "platform/sti/StiAddressSpace.h"

#include <stdexcept>

namespace sti {

StiAddressSpace& StiAddressSpace::Instance() {
  static StiAddressSpace space;
  return space;
}

StiAddressSpace::Mapping::~Mapping() {
  if (address_ != 0) StiAddressSpace::Instance().Unmap(address_);
}

StiAddressSpace::Mapping StiAddressSpace::Map(void* data, size_t size) {
  if (size > UINT32_MAX) throw std::length_error("buffer too large for a 32-bit address");
  std::lock_guard lock(mutex_);
  // Addresses are handed out in turn and never 0; after a wrap the ones still in use are
  // skipped. Only a handful are mapped at any time, so the search ends quickly.
  for (uint64_t tries = 0; tries < UINT32_MAX; ++tries) {
    const uint32_t candidate = next_;
    next_ = next_ >= 0xFFFFFFF0u ? 0x10000 : next_ + 0x10;
    if (!regions_.count(candidate)) {
      regions_[candidate] = Region{data, size};
      return Mapping(candidate);
    }
  }
  throw std::length_error("no free 32-bit address");
}

void* StiAddressSpace::Resolve(uint32_t address, size_t length) const {
  std::lock_guard lock(mutex_);
  auto it = regions_.find(address);
  if (it == regions_.end() || length > it->second.size) return nullptr;
  return it->second.data;
}

void StiAddressSpace::Unmap(uint32_t address) {
  std::lock_guard lock(mutex_);
  regions_.erase(address);
}

}  // namespace sti
