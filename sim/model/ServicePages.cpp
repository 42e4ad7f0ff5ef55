/*
 * Keeps two 128-byte pages and reads and writes big-endian fields in them. The accessors index the
 * pages with at(), so a page number other than 0 or 1 throws std::out_of_range. The constructor
 * seeds page 1's defaults, and the counter helpers read, add one and write back on page 0.
 */
#include "model/ServicePages.h"

#include <algorithm>

#include "model/ByteOrder.h"

namespace sim {

ServicePages::ServicePages() {
  Set32(1, kSleepTime, kDefaultSleepTime);
  Set32(1, kMaxDocumentLength, kDefaultMaxDocumentLength);
  Set16(1, kScaleRate, kUnityScale);
}

uint32_t ServicePages::Get32(int page, size_t offset) const { return GetBe32(pages_.at(page), offset); }
void ServicePages::Set32(int page, size_t offset, uint32_t value) { PutBe32(pages_.at(page), offset, value); }
uint16_t ServicePages::Get16(int page, size_t offset) const { return GetBe16(pages_.at(page), offset); }
void ServicePages::Set16(int page, size_t offset, uint16_t value) { PutBe16(pages_.at(page), offset, value); }

std::string ServicePages::Serial() const {
  const auto& p = pages_[0];
  auto begin = p.begin() + kSerial;
  // The serial ends at the first zero byte, or after 16 bytes if there is none.
  auto end = std::find(begin, begin + kSerialLength, uint8_t{0});
  return std::string(begin, end);
}

void ServicePages::SetSerial(const std::string& serial) {
  auto& p = pages_[0];
  std::fill(p.begin() + kSerial, p.begin() + kSerial + kSerialLength, uint8_t{0});
  // A longer serial is cut to 16 bytes, and a shorter one is left zero-padded.
  std::copy_n(serial.begin(), std::min(serial.size(), kSerialLength), p.begin() + kSerial);
}

int ServicePages::SensorVersion() const {
  const auto& p = pages_[0];
  // A 16-bit value 00 02 at 60 has a zero first byte, so byte 61 is used and gives 2. Any value
  // above 3 falls back to 0.
  const int value = p[kSensorVersionFront] != 0 ? p[kSensorVersionFront] : p[kSensorVersionFront + 1];
  return value <= 3 ? value : 0;
}

void ServicePages::SetSensorVersion(int version) {
  auto& p = pages_[0];
  p[kSensorVersionFront] = static_cast<uint8_t>(version);
  // Writes the bytes at 60 and 62; byte 61 keeps its old value.
  p[kSensorVersionBack] = static_cast<uint8_t>(version);
}

void ServicePages::CountFedSheet() {
  Set32(0, kTotalCount, Get32(0, kTotalCount) + 1);
  Set32(0, kRollerBaseCount, Get32(0, kRollerBaseCount) + 1);
}

void ServicePages::CountJam(int jamIndex) {
  static constexpr size_t offsets[] = {kJamP01, kJamP02, kJamP03};
  // Indices outside 1..3 change nothing.
  if (jamIndex < 1 || jamIndex > 3) return;
  const size_t offset = offsets[jamIndex - 1];
  Set32(0, offset, Get32(0, offset) + 1);
}

}  // namespace sim
