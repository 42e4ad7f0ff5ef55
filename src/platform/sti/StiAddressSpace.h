#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace sti {

// The native pass-through record has 32-bit address fields, which cannot hold a pointer of a
// 64-bit process. Buffers are therefore mapped to 32-bit addresses for the duration of one
// call, and the driver side resolves an address back to the buffer, checking that the
// length it is about to touch lies inside what was mapped.
class StiAddressSpace {
public:
  // Keeps one buffer mapped while it lives.
  class Mapping {
  public:
    Mapping(Mapping&& other) noexcept : address_(other.address_) { other.address_ = 0; }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    Mapping& operator=(Mapping&&) = delete;
    ~Mapping();
    uint32_t Address() const { return address_; }

  private:
    friend class StiAddressSpace;
    explicit Mapping(uint32_t address) : address_(address) {}
    uint32_t address_;
  };

  static StiAddressSpace& Instance();

  // Throws std::length_error when the buffer does not fit in 32 bits or the space is full.
  Mapping Map(void* data, size_t size);
  // The buffer mapped at address when at least length bytes of it are mapped; else nullptr.
  void* Resolve(uint32_t address, size_t length) const;

private:
  StiAddressSpace() = default;
  void Unmap(uint32_t address);

  struct Region {
    void* data;
    size_t size;
  };
  mutable std::mutex mutex_;
  std::map<uint32_t, Region> regions_;
  uint32_t next_ = 0x10000;
};

}  // namespace sti
