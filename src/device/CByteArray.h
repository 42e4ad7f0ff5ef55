/*
 * A growable byte buffer over std::vector. It offers construction sized with zero fill, unchecked
 * indexing, bounds-checked GetAt and SetAt, and span or vector views of its storage. The virtual
 * destructor allows derived buffers to be deleted through a CByteArray pointer.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Growable byte array (the platform's byte array class in the original design).
class CByteArray {
public:
  CByteArray() = default;
  // Creates size bytes, all set to zero.
  explicit CByteArray(size_t size) : bytes_(size, 0) {}
  CByteArray(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  virtual ~CByteArray() = default;

  size_t GetSize() const { return bytes_.size(); }
  bool IsEmpty() const { return bytes_.empty(); }
  // Growing clears the new bytes to zero.
  void SetSize(size_t size) { bytes_.resize(size, 0); }
  void RemoveAll() { bytes_.clear(); }

  // The pointer is invalidated by any change of size, including SetSize, Append and RemoveAll.
  uint8_t* GetData() { return bytes_.data(); }
  const uint8_t* GetData() const { return bytes_.data(); }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  // Bounds-checked access; throws std::out_of_range.
  uint8_t GetAt(size_t i) const { return bytes_.at(i); }
  void SetAt(size_t i, uint8_t v) { bytes_.at(i) = v; }

  void Append(std::span<const uint8_t> more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  // The spans and the vector reference refer to the internal storage and become stale after a
  // resize or Append.
  std::span<uint8_t> Bytes() { return bytes_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  std::vector<uint8_t>& Vector() { return bytes_; }
  const std::vector<uint8_t>& Vector() const { return bytes_; }

private:
  std::vector<uint8_t> bytes_;
};
