#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// A created Still Image device: lock, unlock and the driver's escapes. The escape takes raw
// buffers the way the platform call does; this class also plays the scanner driver's
// in-process part, which turns what the tool passes into the by-value form the device
// endpoint understands:
//  - no input size and no output buffer mean the native layout: for code 1 "in" points at the 32-byte
//    record (its data and status addresses are resolved through StiAddressSpace); for codes
//    2, 8000h and 8001h it points at the 32-bit value; for code 3 the pointer itself is the
//    value;
//  - otherwise input and output buffers are passed through by value.
class StillImageDevice {
public:
  StillImageDevice(std::string internalName, std::unique_ptr<stiwire::DeviceEndpoint> endpoint);

  const std::string& InternalName() const { return internalName_; }
  bool IsPresent();

  uint32_t LockDevice(uint32_t timeoutMs);
  uint32_t UnLockDevice();
  // out receives at most outSize bytes; bytes the device did not return stay as they were.
  uint32_t Escape(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                  uint32_t* returned);

private:
  uint32_t EscapeByValue(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                         uint32_t* returned);
  uint32_t NativePassThrough(const void* record);
  uint32_t NativeValue(uint32_t code, void* in);

  std::string internalName_;
  std::unique_ptr<stiwire::DeviceEndpoint> endpoint_;
};

}  // namespace sti
