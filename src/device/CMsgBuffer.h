#pragma once
#include <cstdint>

#include "device/CByteArray.h"
#include "device/CMessage.h"

// A byte buffer that is also a message (type 5 in the scan stream): command blocks, data
// pages, raw image data. Multi-byte fields are big-endian, as everything the scanner speaks.
// Every positional access is bounds-checked and throws std::out_of_range, because most
// buffers hold replies from the device.
class CMsgBuffer : public CByteArray, public CMessage {
public:
  CMsgBuffer() = default;
  explicit CMsgBuffer(size_t size) : CByteArray(size) {}
  CMsgBuffer(const uint8_t* data, size_t size) : CByteArray(data, size) {}

  int32_t GetType() const override { return kMsgBuffer; }

  void Fill(uint8_t value);
  void Assign(const uint8_t* data, size_t size);
  uint32_t Sum() const;
  // Per column over all whole rows of rowLength bytes: (sum + rows / 2) / rows, into
  // means (sized to rowLength). With no whole row every mean is 0.
  void ColumnMeans(size_t rowLength, CByteArray& means) const;

  uint8_t Get8(size_t pos) const;
  uint16_t Get16(size_t pos) const;
  uint32_t Get24(size_t pos) const;
  uint32_t Get32(size_t pos) const;
  void Set8(size_t pos, uint32_t value);
  void Set16(size_t pos, uint32_t value);
  void Set24(size_t pos, uint32_t value);
  void Set32(size_t pos, uint32_t value);
  // Swaps the two bytes of every whole 16-bit word in place.
  void Swap16();

private:
  void CheckRange(size_t pos, size_t width) const;
};
