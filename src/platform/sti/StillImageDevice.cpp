/*
 * Adapts the raw-buffer escape call to the by-value DeviceEndpoint, while lock, unlock and
 * presence go straight through. Escape routes each call either to a native-layout handler or to
 * EscapeByValue. NativeValue packs and unpacks 32-bit values as four little-endian bytes.
 * NativePassThrough parses the caller's record, resolves its status and data addresses through
 * StiAddressSpace, and sends a by-value record through EscapeByValue. It then copies the status
 * block and any data-in bytes back to those addresses.
 */
#include "platform/sti/StillImageDevice.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/sti/StiAddressSpace.h"
#include "platform/sti/StiPassThroughRecord.h"

namespace sti {

namespace pt = stiwire::passthrough;
using stiwire::kInvalidArgument;
using stiwire::kOk;

namespace {
// Little-endian over at most the first four bytes; a shorter vector yields only the bytes present,
// e.g. {0x34, 0x12} gives 0x1234.
uint32_t ReadLe32(const std::vector<uint8_t>& bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value;
}

// Little-endian, e.g. 0x8001 becomes {0x01, 0x80, 0x00, 0x00}.
std::vector<uint8_t> Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}
}  // namespace

StillImageDevice::StillImageDevice(std::string internalName, std::unique_ptr<stiwire::DeviceEndpoint> endpoint)
    : internalName_(std::move(internalName)), endpoint_(std::move(endpoint)) {
  // Every other method dereferences endpoint_ unchecked, so a null endpoint is refused here by
  // throwing std::invalid_argument.
  if (!endpoint_) throw std::invalid_argument("device without endpoint");
}

bool StillImageDevice::IsPresent() { return endpoint_->IsPresent(); }

uint32_t StillImageDevice::LockDevice(uint32_t timeoutMs) { return endpoint_->Lock(timeoutMs); }

uint32_t StillImageDevice::UnLockDevice() { return endpoint_->Unlock(); }

uint32_t StillImageDevice::Escape(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                                  uint32_t* returned) {
  // Cleared up front; the native paths never set it, so they always report zero bytes.
  if (returned) *returned = 0;
  // The native forms pass neither an input size nor an output buffer; a by-value read of a
  // value has no input either, but an output buffer for it.
  if (inSize == 0 && outSize == 0) {
    if (code == stiwire::kEscapePassThrough) return in ? NativePassThrough(in) : kInvalidArgument;
    if (code == stiwire::kEscapeReadMode || code == stiwire::kEscapeWriteMode ||
        code == stiwire::kEscapeReadValue || code == stiwire::kEscapeWriteValue)
      return NativeValue(code, in);
  }
  // Any other code with both sizes zero also lands here, sending an empty input and copying
  // nothing back.
  return EscapeByValue(code, in, inSize, out, outSize, returned);
}

uint32_t StillImageDevice::EscapeByValue(uint32_t code, const void* in, uint32_t inSize, void* out,
                                         uint32_t outSize, uint32_t* returned) {
  // A nonzero size with a null buffer is refused before anything is sent; a null buffer with size
  // 0 is accepted.
  if ((inSize > 0 && !in) || (outSize > 0 && !out)) return kInvalidArgument;
  std::vector<uint8_t> input;
  if (inSize > 0) input.assign(static_cast<const uint8_t*>(in), static_cast<const uint8_t*>(in) + inSize);
  const stiwire::EscapeReply reply = endpoint_->Escape(code, input, outSize);
  // The endpoint is another program's word: never copy more than the caller's buffer holds.
  const size_t count = std::min<size_t>(reply.out.size(), outSize);
  if (count > 0) std::memcpy(out, reply.out.data(), count);
  // Reports the bytes actually copied, not what the endpoint sent: 10 bytes received with outSize
  // 4 gives 4.
  if (returned) *returned = static_cast<uint32_t>(count);
  // The endpoint's result is answered as it is, so a failure code may still come with copied
  // output.
  return reply.result;
}

uint32_t StillImageDevice::NativeValue(uint32_t code, void* in) {
  if (code == stiwire::kEscapeWriteMode) {
    // For write-mode the pointer's own value is the mode, truncated to 32 bits, so a null in means
    // mode 0.
    const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in));
    return endpoint_->Escape(code, Le32(value), 0).result;
  }
  if (!in) return kInvalidArgument;
  auto* value = static_cast<uint32_t*>(in);
  if (code == stiwire::kEscapeWriteValue) return endpoint_->Escape(code, Le32(*value), 0).result;
  // Reads ask for exactly 4 bytes with no input; a success shorter than that becomes
  // kGeneralFailure, and *value changes only on a success with at least 4 bytes.
  const stiwire::EscapeReply reply = endpoint_->Escape(code, {}, 4);
  if (reply.result == kOk) {
    if (reply.out.size() < 4) return stiwire::kGeneralFailure;
    *value = ReadLe32(reply.out);
  }
  return reply.result;
}

uint32_t StillImageDevice::NativePassThrough(const void* recordAddress) {
  StiPassThroughRecord::Native native;
  // Reads exactly kNativeSize bytes at the caller's address; a record ParseNative rejects answers
  // kInvalidArgument before any address is resolved or anything sent.
  if (!StiPassThroughRecord::ParseNative(
          std::span(static_cast<const uint8_t*>(recordAddress), StiPassThroughRecord::kNativeSize), native))
    return kInvalidArgument;
  auto& space = StiAddressSpace::Instance();
  auto* status = static_cast<uint8_t*>(space.Resolve(native.statusAddress, pt::kStatusBlockSize));
  uint8_t* data = nullptr;
  // Data is resolved only when the direction moves data and the length is nonzero; otherwise data
  // stays null when the record is built.
  if (native.direction != pt::kNoData && native.dataLength > 0) {
    data = static_cast<uint8_t*>(space.Resolve(native.dataAddress, native.dataLength));
    if (!data) return kInvalidArgument;
  }
  // Checked after the data address, so either address failing to resolve refuses the call before
  // anything is sent.
  if (!status) return kInvalidArgument;

  const std::span<const uint8_t> cdb(native.cdb.data(), native.cdbLength);
  std::vector<uint8_t> record;
  std::vector<uint8_t> output;
  // Any std::exception while building the record or the output buffer becomes kInvalidArgument.
  try {
    record = StiPassThroughRecord::BuildByValue(native.direction, cdb, data, native.dataLength);
    output = StiPassThroughRecord::NewOutputBuffer(native.direction, native.dataLength);
  } catch (const std::exception&) {
    return kInvalidArgument;
  }
  uint32_t returned = 0;
  const uint32_t result = EscapeByValue(stiwire::kEscapePassThrough, record.data(),
                                        static_cast<uint32_t>(record.size()), output.data(),
                                        static_cast<uint32_t>(output.size()), &returned);
  // The status block is copied back whatever result the escape gave.
  std::memcpy(status, output.data(), pt::kStatusBlockSize);
  // Only data-in copies back, and only the bytes returned past the status block, capped at the
  // caller's length: returned 100 with dataLength 16 copies 16; returned 80 copies 12.
  if (native.direction == pt::kDataIn && returned > pt::kStatusBlockSize) {
    const size_t count = std::min<size_t>(returned - pt::kStatusBlockSize, native.dataLength);
    std::memcpy(data, output.data() + pt::kStatusBlockSize, count);
  }
  return result;
}

}  // namespace sti
