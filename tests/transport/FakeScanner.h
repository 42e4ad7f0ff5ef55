#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sti/LocalDeviceProvider.h"
#include "platform/sti/StiDeviceRegistry.h"

namespace transport_test {

// One command as the device received it in an escape-1 record (by-value form).
struct ReceivedCommand {
  uint32_t direction = 0;
  std::vector<uint8_t> cdb;
  uint32_t dataLength = 0;
  std::vector<uint8_t> dataOut;
  size_t inputSize = 0;
  uint32_t outputSize = 0;
  std::thread::id thread;
};

struct CommandReply {
  bool good = true;
  std::vector<uint8_t> dataIn;
  // Bytes of the reply to hand back (status block included); all when empty.
  std::optional<size_t> returnedBytes;
};

// An in-process device for the transport tests: decodes what the driver is handed, answers
// through a replaceable handler and records everything.
class FakeScanner {
public:
  explicit FakeScanner(std::string friendlyName = "OSTRA KX-M410 USB");

  std::unique_ptr<stiwire::DeviceEndpoint> Connect();
  sti::LocalDeviceProvider Provider();

  // Replies to a command; the default answers good with zeroed data of the asked length,
  // and REQUEST SENSE with the sense set by SetSense.
  void SetHandler(std::function<CommandReply(const ReceivedCommand&)> handler);
  void SetSense(uint8_t key, uint8_t asc, uint8_t ascq);
  static bool IsRequestSense(const ReceivedCommand& command) { return !command.cdb.empty() && command.cdb[0] == 0x03; }

  std::vector<ReceivedCommand> Commands() const;
  void ClearCommands();

  std::string friendlyName;
  std::atomic<bool> present{true};
  std::atomic<uint32_t> lockResult{stiwire::kOk};
  std::atomic<uint32_t> modeWord{2};
  std::atomic<bool> failModeRead{false};
  std::atomic<bool> failModeWrite{false};
  std::atomic<uint32_t> driverValue{0};
  std::atomic<int> identifyCalls{0};
  std::atomic<int> connectCalls{0};
  std::atomic<int> lockCalls{0};
  std::atomic<int> unlockCalls{0};
  std::atomic<int> openConnections{0};
  std::atomic<uint32_t> lastLockTimeout{0};
  std::atomic<int> maxConcurrentEscapes{0};
  std::vector<uint32_t> ModeWrites() const;
  std::vector<std::thread::id> CallThreads() const;

private:
  friend class FakeEndpoint;
  stiwire::EscapeReply Escape(uint32_t code, const std::vector<uint8_t>& in, uint32_t outSize);
  stiwire::EscapeReply PassThrough(const std::vector<uint8_t>& in, uint32_t outSize);
  void NoteThread();

  mutable std::mutex mutex_;
  std::function<CommandReply(const ReceivedCommand&)> handler_;
  std::vector<uint8_t> sense_ = std::vector<uint8_t>(14, 0);
  std::vector<ReceivedCommand> commands_;
  std::vector<uint32_t> modeWrites_;
  std::vector<std::thread::id> threads_;
  std::atomic<int> activeEscapes_{0};
};

// Registers a fake scanner in the process-wide registry while it lives.
class RegisteredFake {
public:
  explicit RegisteredFake(FakeScanner& scanner)
      : id_(sti::StiDeviceRegistry::Instance().AddLocalDevice(scanner.Provider())) {}
  ~RegisteredFake() { sti::StiDeviceRegistry::Instance().RemoveLocalDevice(id_); }
  sti::StiDeviceRegistry::LocalDeviceId Id() const { return id_; }

private:
  sti::StiDeviceRegistry::LocalDeviceId id_;
};

}  // namespace transport_test
