#pragma once
// The device socket: how the tool's Still Image stand-in talks to a virtual scanner.
//
// This header is the only piece of src/ that the virtual scanner (sim/) includes, so it
// holds nothing but the protocol: frame layout, operation numbers, result codes, the
// offsets of the escape-1 pass-through record as the scanner's driver reads it, and the
// abstract device endpoint that both the in-process virtual scanner and the socket client
// implement. Encoding and decoding are written separately on each side.
//
// Framing (stream socket, AF_UNIX):
//   u32 big-endian  payload length (not counting these 4 bytes), at most kMaxFrame
//   u8              operation (Op)
//   ...             operation fields, integers big-endian, blobs as u32 length + bytes,
//                   texts as u16 length + UTF-8 bytes
//
// Requests and their replies (a reply carries Op::Reply and answers the last request):
//   Identify  -> Reply: u32 result, text internal name, text friendly name
//   Lock      u32 timeout ms                      -> Reply: u32 result
//   Unlock                                        -> Reply: u32 result
//   Escape    u32 code, u32 output size, blob in  -> Reply: u32 result, blob out
//             (out holds the bytes the device returned, at most output size)
//   Bye                                           -> no reply; the server closes
//
// Arrival and removal: a daemon's device is present while its socket file exists in the
// device directory. A restart of the device (boot loader entry, reset) closes every
// connection, removes the socket file and creates it again after the re-enumeration delay.
#include <cstdint>
#include <string>
#include <vector>

namespace stiwire {

inline constexpr uint32_t kMaxFrame = 24u * 1024u * 1024u;

enum class Op : uint8_t {
  Identify = 1,
  Lock = 2,
  Unlock = 3,
  Escape = 4,
  Bye = 5,
  Reply = 0x80,
};

// Result codes as the platform's Still Image calls report them.
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kGeneralFailure = 0x80004005u;
inline constexpr uint32_t kLockTimeout = 0x800705B4u;
inline constexpr uint32_t kDeviceNotConnected = 0x8007048Fu;
inline constexpr uint32_t kNotLocked = 0x80070120u;
inline constexpr uint32_t kInvalidArgument = 0x80070057u;

// Driver escape codes.
inline constexpr uint32_t kEscapePassThrough = 1;
inline constexpr uint32_t kEscapeReadMode = 2;
inline constexpr uint32_t kEscapeWriteMode = 3;
inline constexpr uint32_t kEscapeWriteValue = 0x8000;
inline constexpr uint32_t kEscapeReadValue = 0x8001;

// The escape-1 pass-through record by value (the layout the driver takes when buffers
// cross a process boundary). Its fields are the driver's own structure, so they are
// little-endian; the command block inside is big-endian like every command block.
namespace passthrough {
inline constexpr uint32_t kDirectionOffset = 0;   // u32: 0 no data, 1 data in, 2 data out
inline constexpr uint32_t kCdbOffset = 4;         // 10 bytes
inline constexpr uint32_t kCdbLengthOffset = 14;  // u16
inline constexpr uint32_t kReservedOffset = 16;   // u32, 0
inline constexpr uint32_t kDataLengthOffset = 20; // u32
inline constexpr uint32_t kDataOffset = 24;       // data-out bytes follow
inline constexpr uint32_t kHeaderSize = 28;       // minimum input size
inline constexpr uint32_t kStatusBlockSize = 68;  // output starts with it; data in follows
inline constexpr uint32_t kStatusGood = 1;        // first u32 of the status block
enum Direction : uint32_t { kNoData = 0, kDataIn = 1, kDataOut = 2 };
}  // namespace passthrough

struct Identity {
  uint32_t result = kOk;
  std::string internalName;  // unique per device, e.g. "sim:KX-M410:0"
  std::string friendlyName;  // matched against the accepted names, e.g. "OSTRA KX-M410 USB"
};

struct EscapeReply {
  uint32_t result = kOk;
  std::vector<uint8_t> out;
};

// One connection to one device, as the Still Image stand-in sees it. Implemented by the
// in-process virtual scanner (one endpoint per connection it hands out) and by the socket
// client (one endpoint per socket connection). A lock belongs to the connection that took
// it; dropping the connection releases it. Every call may come from any thread.
class DeviceEndpoint {
public:
  virtual ~DeviceEndpoint() = default;
  virtual Identity Identify() = 0;
  // False while the device is away (restarting, unplugged); calls then fail with
  // kDeviceNotConnected.
  virtual bool IsPresent() = 0;
  virtual uint32_t Lock(uint32_t timeoutMs) = 0;
  virtual uint32_t Unlock() = 0;
  virtual EscapeReply Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) = 0;
};

}  // namespace stiwire
