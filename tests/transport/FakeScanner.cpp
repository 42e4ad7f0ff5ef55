/*
 * Implements a fake scanner that the transport reaches through stiwire endpoints. Connect hands
 * out FakeEndpoint objects that count open connections and pass Lock, Unlock and Escape to the
 * scanner, noting the calling thread. Provider wraps connecting, identifying and presence into a
 * LocalDeviceProvider for the in-process registry. Escape dispatches on the escape code and tracks
 * how many escapes overlap, while PassThrough decodes a little-endian request image into a
 * ReceivedCommand and records it. It answers from the test's handler, from the stored sense data,
 * or with zeros.
 */
#include "FakeScanner.h"

#include <algorithm>

namespace transport_test {

namespace {
// Least significant byte first: bytes 01 02 03 04 read as 0x04030201.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}
std::vector<uint8_t> Le32Bytes(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
}  // namespace

class FakeEndpoint : public stiwire::DeviceEndpoint {
public:
  // openConnections rises with each endpoint and falls when it is destroyed, so tests can see
  // leaked connections.
  explicit FakeEndpoint(FakeScanner& scanner) : scanner_(scanner) { ++scanner_.openConnections; }
  ~FakeEndpoint() override { --scanner_.openConnections; }
  stiwire::Identity Identify() override {
    ++scanner_.identifyCalls;
    return {stiwire::kOk, "fake", scanner_.friendlyName};
  }
  bool IsPresent() override { return scanner_.present; }
  uint32_t Lock(uint32_t timeoutMs) override {
    scanner_.NoteThread();
    ++scanner_.lockCalls;
    scanner_.lastLockTimeout = timeoutMs;
    // A scanner marked absent refuses the lock with kDeviceNotConnected, whatever lockResult
    // holds.
    return scanner_.present ? scanner_.lockResult.load() : stiwire::kDeviceNotConnected;
  }
  uint32_t Unlock() override {
    scanner_.NoteThread();
    ++scanner_.unlockCalls;
    return stiwire::kOk;
  }
  stiwire::EscapeReply Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) override {
    scanner_.NoteThread();
    return scanner_.Escape(code, in, outSize);
  }

private:
  FakeScanner& scanner_;
};

FakeScanner::FakeScanner(std::string name) : friendlyName(std::move(name)) {}

std::unique_ptr<stiwire::DeviceEndpoint> FakeScanner::Connect() {
  ++connectCalls;
  return std::make_unique<FakeEndpoint>(*this);
}

// The identify callback counts the call but builds the identity without opening an endpoint.
sti::LocalDeviceProvider FakeScanner::Provider() {
  return {[this] { return Connect(); },
          [this] {
            ++identifyCalls;
            return stiwire::Identity{stiwire::kOk, "fake", friendlyName};
          },
          [this] { return present.load(); }};
}

void FakeScanner::SetHandler(std::function<CommandReply(const ReceivedCommand&)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

// Builds 14 bytes of sense data with the key at offset 2, the value 6 at offset 7, and asc and
// ascq at offsets 12 and 13; PassThrough returns it for request sense.
void FakeScanner::SetSense(uint8_t key, uint8_t asc, uint8_t ascq) {
  std::lock_guard lock(mutex_);
  sense_.assign(14, 0);
  sense_[0] = 0x70;
  sense_[2] = key;
  sense_[7] = 6;
  sense_[12] = asc;
  sense_[13] = ascq;
}

std::vector<ReceivedCommand> FakeScanner::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void FakeScanner::ClearCommands() {
  std::lock_guard lock(mutex_);
  commands_.clear();
}

std::vector<uint32_t> FakeScanner::ModeWrites() const {
  std::lock_guard lock(mutex_);
  return modeWrites_;
}

std::vector<std::thread::id> FakeScanner::CallThreads() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void FakeScanner::NoteThread() {
  std::lock_guard lock(mutex_);
  threads_.push_back(std::this_thread::get_id());
}

stiwire::EscapeReply FakeScanner::Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize) {
  // An absent scanner fails at once, before the concurrency counters are touched.
  if (!present) return {stiwire::kDeviceNotConnected, {}};
  const int active = ++activeEscapes_;
  int seen = maxConcurrentEscapes.load();
  // Same compare-exchange loop as the SG fake: maxConcurrentEscapes ends at least as high as this
  // call's count.
  while (active > seen && !maxConcurrentEscapes.compare_exchange_weak(seen, active)) {
  }
  // Long enough for another thread to overlap if the transport let it.
  std::this_thread::yield();
  // Unknown codes, and writes whose input is not exactly four bytes, keep this kInvalidArgument
  // reply.
  stiwire::EscapeReply reply{stiwire::kInvalidArgument, {}};
  switch (code) {
    case stiwire::kEscapePassThrough:
      reply = PassThrough(in, outSize);
      break;
    case stiwire::kEscapeReadMode:
      reply = failModeRead ? stiwire::EscapeReply{stiwire::kGeneralFailure, {}}
                           : stiwire::EscapeReply{stiwire::kOk, Le32Bytes(modeWord)};
      break;
    case stiwire::kEscapeReadValue:
      reply = {stiwire::kOk, Le32Bytes(driverValue)};
      break;
    case stiwire::kEscapeWriteMode:
    case stiwire::kEscapeWriteValue:
      if (in.size() != 4) break;
      if (code == stiwire::kEscapeWriteMode) {
        if (failModeWrite) {
          reply = {stiwire::kGeneralFailure, {}};
          break;
        }
        std::lock_guard lock(mutex_);
        modeWrites_.push_back(Le32(in, 0));
      } else {
        driverValue = Le32(in, 0);
      }
      reply = {stiwire::kOk, {}};
      break;
    default:
      break;
  }
  // Output is cut to the caller's outSize, so a four-byte mode word asked with outSize 2 returns
  // only its first two bytes.
  if (reply.out.size() > outSize) reply.out.resize(outSize);
  --activeEscapes_;
  return reply;
}

stiwire::EscapeReply FakeScanner::PassThrough(const std::vector<uint8_t>& in, uint32_t outSize) {
  // Anything shorter than 28 bytes cannot hold the fields read below, so it is rejected.
  if (in.size() < 28) return {stiwire::kInvalidArgument, {}};
  ReceivedCommand command;
  command.direction = Le32(in, 0);
  // The CDB length is a little-endian value at bytes 14 and 15, capped at 10, and the CDB bytes
  // start at offset 4.
  const size_t cdbLength = std::min<size_t>(in[14] | (in[15] << 8), 10);
  command.cdb.assign(in.begin() + 4, in.begin() + 4 + static_cast<std::ptrdiff_t>(cdbLength));
  command.dataLength = Le32(in, 20);
  if (command.direction == 2)
    command.dataOut.assign(in.begin() + 24, in.begin() + 24 + std::min<size_t>(command.dataLength, in.size() - 24));
  command.inputSize = in.size();
  command.outputSize = outSize;
  command.thread = std::this_thread::get_id();

  CommandReply reply;
  std::function<CommandReply(const ReceivedCommand&)> handler;
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
    // The handler is copied under the lock and called after it is released, so it may call
    // Commands or SetHandler without deadlocking.
    handler = handler_;
  }
  if (handler) {
    reply = handler(command);
  } else if (IsRequestSense(command)) {
    std::lock_guard lock(mutex_);
    reply.dataIn = sense_;
  } else if (command.direction == 1) {
    reply.dataIn.assign(command.dataLength, 0);
  }
  // Replies are a 68-byte block whose byte 0 is 1 when good, followed by the data in; with 64 data
  // bytes and returnedBytes 70, the 132 bytes are cut to 70.
  std::vector<uint8_t> out(68, 0);
  if (reply.good) out[0] = 1;
  out.insert(out.end(), reply.dataIn.begin(), reply.dataIn.end());
  if (reply.returnedBytes && *reply.returnedBytes < out.size()) out.resize(*reply.returnedBytes);
  return {stiwire::kOk, out};
}

}  // namespace transport_test
