/*
 * Backs the memory commands with four byte buffers (RAM, on-chip I/O, ASIC and port block) plus
 * read-only flash, and RegionOf routes each access to exactly one region. RAM accesses inside the
 * EEPROM window read from, and write through to, the serial EEPROM. The port register at
 * kEepromPort drives the EEPROM's pins on write and returns its data-out line on read. PowerOn
 * zeroes all buffers and then seeds a few reset values, so the constructor leaves the same state
 * as a power cycle.
 */
#include "model/MemorySpace.h"

#include <algorithm>

#include "model/ByteOrder.h"
#include "model/FlashMap.h"
#include "model/FlashMemory.h"
#include "model/SerialEeprom.h"

namespace sim {

namespace {
bool Within(uint32_t address, uint32_t length, uint32_t base, uint32_t size) {
  // The end is computed in 64 bits so a range near the top of the address space cannot wrap. For
  // example, FFF0B0F0h with length 20h ends at FFF0B110h, past FFF0B100h, and is rejected.
  return address >= base && uint64_t{address} + length <= uint64_t{base} + size;
}
bool Overlaps(uint32_t address, uint32_t length, uint32_t base, uint32_t size) {
  return uint64_t{address} < uint64_t{base} + size && uint64_t{address} + length > base;
}
}  // namespace

MemorySpace::MemorySpace() { PowerOn(); }

void MemorySpace::PowerOn() {
  ram_.assign(kRamSize, 0);
  io_.assign(kIoSize, 0);
  asic_.assign(kAsicSize, 0);
  port_.assign(kPortSize, 0);
  // Reset values of the registers the service tools look at.
  PutBe16(io_, 0x5FFFFC2u - kIoBase, 0x2A5C);  // port B: sensor head and panel lines
  PutBe16(asic_, 0x56, 0x0000);                 // bypass mode off
  PutBe32(port_, kEepromPort - kPortBase, kPortDataOut);
}

MemorySpace::Region MemorySpace::RegionOf(uint32_t address, uint32_t length) {
  if (length == 0) return Region::kNone;
  // Flash is tested first. A range that straddles two regions or a region edge matches none and
  // yields kNone.
  if (FlashMap::Covers(address, length)) return Region::kFlash;
  if (Within(address, length, kRamBase, kRamSize)) return Region::kRam;
  if (Within(address, length, kIoBase, kIoSize)) return Region::kIo;
  if (Within(address, length, kAsicBase, kAsicSize)) return Region::kAsic;
  if (Within(address, length, kPortBase, kPortSize)) return Region::kPort;
  return Region::kNone;
}

std::optional<std::vector<uint8_t>> MemorySpace::Read(uint32_t address, uint32_t length, const FlashMemory& flash,
                                                      const SerialEeprom& eeprom) const {
  std::vector<uint8_t> out(length);
  switch (RegionOf(address, length)) {
    case Region::kNone:
      return std::nullopt;
    case Region::kFlash:
      flash.Read(address, out);
      return out;
    case Region::kRam:
      std::copy_n(ram_.begin() + (address - kRamBase), length, out.begin());
      // Bytes inside the EEPROM window come from the chip, overriding whatever the RAM buffer
      // holds at those addresses.
      for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = address + i;
        if (at >= kEepromWindow && at - kEepromWindow < SerialEeprom::kSize) out[i] = eeprom.Byte(at - kEepromWindow);
      }
      return out;
    case Region::kIo:
      std::copy_n(io_.begin() + (address - kIoBase), length, out.begin());
      return out;
    case Region::kAsic:
      std::copy_n(asic_.begin() + (address - kAsicBase), length, out.begin());
      return out;
    case Region::kPort: {
      // A copy, because Read is const and the live data-out bit must not be stored in port_.
      std::vector<uint8_t> port = port_;
      // The data-out line is read live from the chip.
      const size_t low = kEepromPort - kPortBase + 3;
      port[low] = static_cast<uint8_t>((port[low] & ~kPortDataOut) | (eeprom.DataOut() ? kPortDataOut : 0));
      std::copy_n(port.begin() + (address - kPortBase), length, out.begin());
      return out;
    }
  }
  return std::nullopt;
}

bool MemorySpace::Write(uint32_t address, std::span<const uint8_t> data, SerialEeprom& eeprom) {
  const auto length = static_cast<uint32_t>(data.size());
  switch (RegionOf(address, length)) {
    case Region::kNone:
    case Region::kFlash:  // flash changes only through erase and program commands
      return false;
    case Region::kRam:
      std::copy(data.begin(), data.end(), ram_.begin() + (address - kRamBase));
      for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = address + i;
        // The firmware keeps the EEPROM's shadow here and writes changes through.
        if (at >= kEepromWindow && at - kEepromWindow < SerialEeprom::kSize) eeprom.SetByte(at - kEepromWindow, data[i]);
      }
      return true;
    case Region::kIo:
      std::copy(data.begin(), data.end(), io_.begin() + (address - kIoBase));
      return true;
    case Region::kAsic:
      std::copy(data.begin(), data.end(), asic_.begin() + (address - kAsicBase));
      return true;
    case Region::kPort: {
      std::copy(data.begin(), data.end(), port_.begin() + (address - kPortBase));
      // Any write touching the four register bytes re-drives chip select, clock and data in from
      // the whole register, including bytes not written this time.
      if (Overlaps(address, length, kEepromPort, 4)) {
        const uint32_t value = GetBe32(port_, kEepromPort - kPortBase);
        eeprom.SetPins((value & kPortChipSelect) != 0, (value & kPortClock) != 0, (value & kPortDataIn) != 0);
      }
      return true;
    }
  }
  return false;
}

}  // namespace sim
