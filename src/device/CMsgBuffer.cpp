/*
 * Implements the message buffer's bulk operations and its big-endian field access; every Get and
 * Set calls CheckRange first, so a position out of range throws before any byte is read or
 * written.
 */
#include "device/CMsgBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

void CMsgBuffer::Fill(uint8_t value) { std::fill(Vector().begin(), Vector().end(), value); }

void CMsgBuffer::Assign(const uint8_t* data, size_t size) { Vector().assign(data, data + size); }

uint32_t CMsgBuffer::Sum() const {
  uint32_t sum = 0;
  for (uint8_t b : Vector()) sum += b;
  return sum;
}

void CMsgBuffer::ColumnMeans(size_t rowLength, CByteArray& means) const {
  means.SetSize(rowLength);
  std::fill(means.Vector().begin(), means.Vector().end(), 0);
  // means is sized and zeroed before these early returns, so a zero row length or a buffer shorter
  // than one row still gives defined zeros.
  if (rowLength == 0) return;
  const size_t rows = GetSize() / rowLength;
  if (rows == 0) return;
  // 64-bit sums per column; bytes past the last whole row are ignored. Example: row length 3 and 7
  // bytes give 2 rows, and column values 3 and 4 give (7 + 1) / 2 = 4, so halves round up.
  std::vector<uint64_t> sums(rowLength, 0);
  const uint8_t* p = GetData();
  for (size_t r = 0; r < rows; ++r, p += rowLength)
    for (size_t c = 0; c < rowLength; ++c) sums[c] += p[c];
  for (size_t c = 0; c < rowLength; ++c)
    means[c] = static_cast<uint8_t>((sums[c] + rows / 2) / rows);
}

void CMsgBuffer::CheckRange(size_t pos, size_t width) const {
  // size - pos is compared with width only once pos <= size holds, so neither step can overflow
  // the way pos + width could.
  if (pos > GetSize() || GetSize() - pos < width)
    throw std::out_of_range("byte buffer access at " + std::to_string(pos) + " width " +
                            std::to_string(width) + " beyond size " + std::to_string(GetSize()));
}

uint8_t CMsgBuffer::Get8(size_t pos) const {
  CheckRange(pos, 1);
  return GetData()[pos];
}

uint16_t CMsgBuffer::Get16(size_t pos) const {
  CheckRange(pos, 2);
  const uint8_t* p = GetData() + pos;
  // Most significant byte first: bytes 12h 34h give 1234h.
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t CMsgBuffer::Get24(size_t pos) const {
  CheckRange(pos, 3);
  const uint8_t* p = GetData() + pos;
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

uint32_t CMsgBuffer::Get32(size_t pos) const {
  CheckRange(pos, 4);
  const uint8_t* p = GetData() + pos;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void CMsgBuffer::Set8(size_t pos, uint32_t value) {
  CheckRange(pos, 1);
  GetData()[pos] = static_cast<uint8_t>(value);
}

void CMsgBuffer::Set16(size_t pos, uint32_t value) {
  CheckRange(pos, 2);
  uint8_t* p = GetData() + pos;
  p[0] = static_cast<uint8_t>(value >> 8);
  p[1] = static_cast<uint8_t>(value);
}

void CMsgBuffer::Set24(size_t pos, uint32_t value) {
  CheckRange(pos, 3);
  uint8_t* p = GetData() + pos;
  p[0] = static_cast<uint8_t>(value >> 16);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value);
}

void CMsgBuffer::Set32(size_t pos, uint32_t value) {
  CheckRange(pos, 4);
  uint8_t* p = GetData() + pos;
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

void CMsgBuffer::Swap16() {
  uint8_t* p = GetData();
  // Stops at the last whole pair, so an odd final byte stays where it is.
  for (size_t i = 0; i + 1 < GetSize(); i += 2) std::swap(p[i], p[i + 1]);
}
