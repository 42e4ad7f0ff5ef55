/*
 * Speaks the daemon's socket protocol on its own: each request is a frame of a 4-byte big-endian
 * length and a payload whose first byte is the operation. Call sends one frame and reads one reply
 * frame whose first byte must be kReply. The typed methods then parse the reply field by field
 * with Cursor, which throws on a short or overlong reply. PassThroughRecord packs a command into
 * the record that PassThrough sends as escape 1. SendRaw, Bye and EscapeFrame send bytes without
 * reading a reply, for framing and timing tests.
 */
#include "sime2e/WireTestClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sime2e {

namespace {

// Operation codes for a request's first payload byte; every reply starts with kReply.
constexpr uint8_t kIdentify = 1, kLock = 2, kUnlock = 3, kEscape = 4, kBye = 5, kReply = 0x80;

// Appends v as 4 big-endian bytes, the byte order of every frame field.
void PutBe32(std::vector<uint8_t>& to, uint32_t v) {
  to.insert(to.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Overwrites 4 existing bytes at 'at' in little-endian order, as the pass-through record needs;
// the vector must already hold at + 4 bytes.
void PutLe32(std::vector<uint8_t>& to, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) to[at + i] = uint8_t(v >> (8 * i));
}

// Reads reply fields, refusing to run past the end.
class Cursor {
public:
  // Holds a reference, so the vector must outlive the cursor; every use here parses a local reply.
  explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Big-endian: the bytes {0x01, 0x02} with width 2 give 258.
  uint32_t Be(size_t width) {
    Need(width);
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | bytes_[pos_++];
    return v;
  }
  std::vector<uint8_t> Bytes(size_t count) {
    Need(count);
    std::vector<uint8_t> part(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
    pos_ += count;
    return part;
  }
  void End() const {
    if (pos_ != bytes_.size()) throw std::runtime_error("reply has trailing bytes");
  }

private:
  // pos_ never passes the size, so the subtraction cannot wrap.
  void Need(size_t count) const {
    if (count > bytes_.size() - pos_) throw std::runtime_error("reply too short");
  }
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

}  // namespace

WireTestClient::WireTestClient(const std::string& socketPath) {
  sockaddr_un address{};
  // The path must leave room for the terminating zero, which value-initialising address supplies.
  if (socketPath.size() >= sizeof address.sun_path) throw std::runtime_error("path too long");
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // errno is saved before close can change it.
    std::string why = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    throw std::runtime_error("cannot connect to " + socketPath + ": " + why);
  }
}

WireTestClient::~WireTestClient() {
  if (fd_ >= 0) ::close(fd_);
}

void WireTestClient::SendRaw(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a closed peer into
    // an error here instead of a SIGPIPE ending the test process.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    done += size_t(n);
  }
}

void WireTestClient::ReadExact(uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    // recv returning 0 means the daemon closed the connection before the reply was complete.
    ssize_t n = ::recv(fd_, into + done, count - done, 0);
    if (n <= 0) throw std::runtime_error("connection ended while reading a reply");
    done += size_t(n);
  }
}

std::vector<uint8_t> WireTestClient::Call(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame;
  PutBe32(frame, uint32_t(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  SendRaw(frame);
  uint8_t prefix[4];
  ReadExact(prefix, 4);
  uint32_t length = (uint32_t(prefix[0]) << 24) | (prefix[1] << 16) | (prefix[2] << 8) | prefix[3];
  // A zero length, or one above 24 MiB, is refused before the reply buffer is allocated.
  if (length == 0 || length > 24u * 1024u * 1024u) throw std::runtime_error("bad reply length");
  std::vector<uint8_t> reply(length);
  ReadExact(reply.data(), length);
  // The length is at least 1 here, so reply[0] exists.
  if (reply[0] != kReply) throw std::runtime_error("reply without the reply op");
  return reply;
}

WireIdentity WireTestClient::Identify() {
  auto reply = Call({kIdentify});
  Cursor c(reply);
  // Skips the op byte that Call already checked.
  c.Be(1);
  WireIdentity id;
  id.result = c.Be(4);
  // Each name is a 2-byte length and then that many bytes.
  auto internal = c.Bytes(c.Be(2));
  auto friendly = c.Bytes(c.Be(2));
  c.End();
  id.internalName.assign(internal.begin(), internal.end());
  id.friendlyName.assign(friendly.begin(), friendly.end());
  return id;
}

uint32_t WireTestClient::Lock(uint32_t timeoutMs) {
  std::vector<uint8_t> payload{kLock};
  PutBe32(payload, timeoutMs);
  auto reply = Call(payload);
  Cursor c(reply);
  c.Be(1);
  uint32_t result = c.Be(4);
  c.End();
  return result;
}

uint32_t WireTestClient::Unlock() {
  auto reply = Call({kUnlock});
  Cursor c(reply);
  c.Be(1);
  uint32_t result = c.Be(4);
  c.End();
  return result;
}

WireEscape WireTestClient::Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) {
  // Payload: op, code, output size, input length, then the input bytes.
  std::vector<uint8_t> payload{kEscape};
  PutBe32(payload, code);
  PutBe32(payload, outSize);
  PutBe32(payload, uint32_t(in.size()));
  payload.insert(payload.end(), in.begin(), in.end());
  auto reply = Call(payload);
  Cursor c(reply);
  c.Be(1);
  WireEscape escape;
  escape.result = c.Be(4);
  // The output is a 4-byte length and then that many bytes.
  escape.out = c.Bytes(c.Be(4));
  c.End();
  return escape;
}

void WireTestClient::Bye() {
  // A frame of length 1 whose payload is the bye op.
  SendRaw({0, 0, 0, 1, kBye});
}

std::vector<uint8_t> WireTestClient::PassThroughRecord(const std::vector<uint8_t>& cdb,
                                                       uint32_t dataIn,
                                                       const std::vector<uint8_t>& dataOut) {
  if (cdb.size() > 10) throw std::invalid_argument("command block longer than 10 bytes");
  // A nonzero dataIn gives direction 1 even when dataOut is not empty, and then dataIn is the data
  // length.
  uint32_t direction = dataIn > 0 ? 1 : (dataOut.empty() ? 0 : 2);
  uint32_t dataLength = direction == 1 ? dataIn : uint32_t(dataOut.size());
  // Record: direction, 10-byte block, block length, reserved, data length, data out;
  // never shorter than 28 bytes.
  std::vector<uint8_t> record(std::max<size_t>(28, 24 + dataOut.size()), 0);
  // Offsets: direction 0, block 4 to 13, block length 14, bytes 15 to 19 zero, data length 20,
  // data from 24; 10 bytes of dataOut make a 34-byte record, none make 28.
  PutLe32(record, 0, direction);
  std::memcpy(record.data() + 4, cdb.data(), cdb.size());
  record[14] = uint8_t(cdb.size());
  record[15] = 0;
  PutLe32(record, 20, dataLength);
  if (!dataOut.empty()) std::memcpy(record.data() + 24, dataOut.data(), dataOut.size());
  return record;
}

std::vector<uint8_t> WireTestClient::EscapeFrame(uint32_t code, const std::vector<uint8_t>& in,
                                                 uint32_t outSize) {
  std::vector<uint8_t> frame;
  // Payload length is the op, three 4-byte fields and the input: 13 + in.size().
  PutBe32(frame, uint32_t(1 + 4 + 4 + 4 + in.size()));
  frame.push_back(kEscape);
  PutBe32(frame, code);
  PutBe32(frame, outSize);
  PutBe32(frame, uint32_t(in.size()));
  frame.insert(frame.end(), in.begin(), in.end());
  return frame;
}

PassThroughResult WireTestClient::PassThrough(const std::vector<uint8_t>& cdb, uint32_t dataIn,
                                              const std::vector<uint8_t>& dataOut) {
  std::vector<uint8_t> record = PassThroughRecord(cdb, dataIn, dataOut);
  // A 68-byte status block plus room for at least 4 data bytes: dataIn 0 asks for 72 bytes, dataIn
  // 512 for 580.
  uint32_t outSize = 68 + std::max<uint32_t>(dataIn, 4);
  WireEscape escape = Escape(1, record, outSize);
  PassThroughResult result;
  result.escapeResult = escape.result;
  // The status word is read little-endian from the block's first 4 bytes.
  if (escape.out.size() >= 4) {
    result.status = escape.out[0] | (escape.out[1] << 8) | (escape.out[2] << 16) |
                    (uint32_t(escape.out[3]) << 24);
  }
  // Data starts after the 68-byte block and is cut to dataIn bytes even when more came back.
  if (escape.out.size() > 68) {
    result.data.assign(escape.out.begin() + 68,
                       escape.out.begin() + 68 + std::min<size_t>(dataIn, escape.out.size() - 68));
  }
  return result;
}

bool WireTestClient::ClosedByPeer(int timeoutMs) {
  // Each readable event takes one byte; data keeps looping, while end of stream or an error other
  // than EINTR means closed. The timeout restarts after each byte, and false comes when poll times
  // out or fails.
  pollfd p{fd_, POLLIN, 0};
  while (::poll(&p, 1, timeoutMs) > 0) {
    uint8_t byte;
    ssize_t n = ::recv(fd_, &byte, 1, 0);
    if (n == 0 || (n < 0 && errno != EINTR)) return true;
  }
  return false;
}

}  // namespace sime2e
