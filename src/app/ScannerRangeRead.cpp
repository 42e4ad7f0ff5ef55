/*
 * Both readers walk the range with a done counter and issue one command per chunk at address +
 * done. Deliver checks each reply before the sink sees it, and progress is reported only after the
 * sink returns. A throw from the device, the check or the sink ends the walk, with the earlier
 * chunks already delivered.
 */
#include "app/ScannerRangeRead.h"

#include <algorithm>
#include <stdexcept>

#include "device/CMsgBuffer.h"
#include "scanner/CScanner.h"

namespace {

constexpr uint64_t kFlashChunk = 1024;
constexpr uint64_t kMemoryChunk = 256;
constexpr uint64_t kMemoryGrain = 32;

void CheckRange(uint32_t address, uint64_t length) {
  // The addition is done in 64 bits. For example, FFFFFF00h with length 100h ends exactly at 2^32
  // and passes, while length 101h throws.
  if (address + length > kAddressSpaceSize) {
    throw std::invalid_argument("the range goes beyond the end of the 32-bit address space");
  }
}

// The device's answer must hold at least what is handed on.
void Deliver(const CMsgBuffer& reply, uint64_t wanted, const RangeSink& sink) {
  if (reply.GetSize() < wanted) {
    throw std::runtime_error("the scanner returned fewer bytes than were asked for");
  }
  sink(std::span<const uint8_t>(reply.GetData(), static_cast<size_t>(wanted)));
}

}  // namespace

void ReadFlashRange(CScanner& scanner, uint32_t address, uint64_t length, const RangeSink& sink,
                    const RangeProgress& progress) {
  CheckRange(address, length);
  // A zero length issues no command and never calls progress.
  for (uint64_t done = 0; done < length;) {
    const uint64_t chunk = std::min(kFlashChunk, length - done);
    // The cast cannot wrap, because CheckRange keeps address + done below 2^32.
    CMsgBuffer reply = scanner.ReadFlash(static_cast<uint32_t>(address + done), chunk);
    Deliver(reply, chunk, sink);
    done += chunk;
    if (progress) progress(done, length);
  }
}

void ReadMemoryRange(CScanner& scanner, uint32_t address, uint64_t length, const RangeSink& sink,
                     const RangeProgress& progress) {
  CheckRange(address, length);
  for (uint64_t done = 0; done < length;) {
    const uint64_t remaining = length - done;
    const uint64_t chunk = std::min(kMemoryChunk, remaining);
    uint64_t asked = chunk;
    // Only the final chunk is padded. With 100 bytes left, 100 rounds up to 128, so 128 bytes are
    // asked for and 100 are delivered. A final chunk of a full 256 bytes stays at 256.
    if (remaining <= kMemoryChunk) {
      asked = (chunk + kMemoryGrain - 1) / kMemoryGrain * kMemoryGrain;
      // Rounding up must not reach past the top of the address space.
      if (address + done + asked > kAddressSpaceSize) asked = chunk;
    }
    CMsgBuffer reply = scanner.ReadMemory(static_cast<uint32_t>(address + done), asked);
    Deliver(reply, chunk, sink);
    done += chunk;
    if (progress) progress(done, length);
  }
}
