#pragma once
// A client of the device socket written for the tests on its own, so that the daemon's
// framing is checked against a second reading of the protocol rather than against itself.
#include <cstdint>
#include <string>
#include <vector>

namespace sime2e {

struct WireIdentity {
  uint32_t result = 0;
  std::string internalName;
  std::string friendlyName;
};

struct WireEscape {
  uint32_t result = 0;
  std::vector<uint8_t> out;
};

// What a pass-through command gave back: the escape's result, the status block's first
// word and the data after the status block.
struct PassThroughResult {
  uint32_t escapeResult = 0;
  uint32_t status = 0;
  std::vector<uint8_t> data;
};

class WireTestClient {
public:
  // Throws std::runtime_error when nothing listens at the path.
  explicit WireTestClient(const std::string& socketPath);
  ~WireTestClient();
  WireTestClient(const WireTestClient&) = delete;
  WireTestClient& operator=(const WireTestClient&) = delete;

  WireIdentity Identify();
  uint32_t Lock(uint32_t timeoutMs);
  uint32_t Unlock();
  WireEscape Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize);
  void Bye();

  // Escape 1 with the by-value record: direction 1 (data in) when dataIn > 0, 2 (data
  // out) when dataOut is not empty, 0 otherwise.
  PassThroughResult PassThrough(const std::vector<uint8_t>& cdb, uint32_t dataIn,
                                const std::vector<uint8_t>& dataOut = {});

  // The by-value pass-through record and a complete escape request frame, for tests
  // that send a request without waiting for its reply.
  static std::vector<uint8_t> PassThroughRecord(const std::vector<uint8_t>& cdb, uint32_t dataIn,
                                                const std::vector<uint8_t>& dataOut = {});
  static std::vector<uint8_t> EscapeFrame(uint32_t code, const std::vector<uint8_t>& in,
                                          uint32_t outSize);

  // Raw access for malformed-frame tests.
  void SendRaw(const std::vector<uint8_t>& bytes);
  // True when the daemon closed the connection (reads end of stream) within timeoutMs.
  bool ClosedByPeer(int timeoutMs);

private:
  std::vector<uint8_t> Call(const std::vector<uint8_t>& payload);
  void ReadExact(uint8_t* into, size_t count);

  int fd_ = -1;
};

}  // namespace sime2e
