#pragma once
#include <cstdint>
#include <functional>
#include <span>

class CScanner;

// Reading a range of the scanner's flash or memory in the chunk sizes the device's own
// tools use, handing each chunk on as it arrives so a large range never sits in memory.

// Takes the bytes of one chunk, in address order.
using RangeSink = std::function<void(std::span<const uint8_t> bytes)>;
// After each chunk: bytes delivered so far and the whole length.
using RangeProgress = std::function<void(uint64_t done, uint64_t total)>;

// The largest range: the address space is 32 bits wide.
inline constexpr uint64_t kAddressSpaceSize = uint64_t{1} << 32;

// READ flash in chunks of at most 1024 bytes. Throws CCmdError on a failed command and
// std::runtime_error when the device answers with fewer bytes than asked for; the chunks
// before the failure have been delivered. std::invalid_argument when the range does not fit
// the address space.
void ReadFlashRange(CScanner& scanner, uint32_t address, uint64_t length, const RangeSink& sink,
                    const RangeProgress& progress = {});

// READ memory in chunks of 256 bytes; the last chunk is read rounded up to a multiple of 32
// bytes (the device's transfer grain) and only the bytes asked for are delivered. Errors as
// for the flash.
void ReadMemoryRange(CScanner& scanner, uint32_t address, uint64_t length, const RangeSink& sink,
                     const RangeProgress& progress = {});
