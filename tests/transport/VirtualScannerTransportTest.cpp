// The transports against the real virtual scanner: in process, and as the m410sim daemon
// found in the device directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "TransportTestSupport.h"
#include "device/CCDB.h"
#include "device/CCmdError.h"
#include "device/CSTIIF.h"
#include "model/VirtualScanner.h"
#include "platform/notify/DeviceNotifier.h"
#include "platform/sti/StiConnection.h"
#include "platform/sti/StiDeviceRegistry.h"

// Passed to posix_spawn so the daemon inherits this process's environment.
extern char** environ;

using namespace transport_test;

namespace {

// Asks for 24h = 36 bytes of INQUIRY data, matching the 36-byte buffer it is read into.
constexpr uint8_t kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
// Expected to be rejected with sense key 5, ASC 20h, ASCQ 00h.
constexpr uint8_t kUnknownOperation[6] = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00};
// Order matters: GetOpenedDeviceName reports the entry that matched, index 0 for the M410 and
// index 1 for the M400.
const std::vector<std::string> kAccepted = {"STI\\OSTRA KX-M410 USB", "STI\\OSTRA KX-M400 USB"};

// INQUIRY identifies the model, and a command the device does not know comes back as a
// decoded command error.
void ExpectIdentityAndDecodedError(CSTIIF& transport, const std::string& product) {
  CByteArray inquiry(36);
  ASSERT_GE(transport.ReadData(CCDB(kInquiry), inquiry), 0);
  // Vendor text sits at bytes 8 to 15, space-padded, and the product text starts at byte 16.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inquiry.GetData()) + 8, 8), "OSTRA   ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inquiry.GetData()) + 16, product.size()), product);
  try {
    transport.NoData(CCDB(kUnknownOperation));
    ADD_FAILURE() << "the device accepted an unknown operation";
  } catch (const CCmdError& error) {
    EXPECT_TRUE(error.IsSense(5, 0x20, 0x00));
    EXPECT_EQ(error.GetErrorText(), "Invalid operation code");
  }
  // The failure left nothing behind: the next command works.
  EXPECT_GE(transport.ReadData(CCDB(kInquiry), inquiry), 0);
}

class InProcessScanner : public testing::TestWithParam<sti::PassThroughLayout> {
protected:
  // ScopedLayout applies the parameter's pass-through layout for the fixture's life and restores
  // ByValue afterwards, so both layouts run the same tests.
  InProcessScanner() : layout_(GetParam()) {}
  void Plug(const std::string& model) {
    sim::SimConfig config;
    config.model = model;
    config.realTime = false;
    // A 20 ms re-enumeration delay keeps plug and unplug cycles short.
    config.reenumerationDelayMs = 20;
    scanner_.emplace(config);
    // The registered lambdas hold a raw pointer into scanner_, so the registration must be removed
    // before the scanner is destroyed.
    sim::VirtualScanner* device = &*scanner_;
    id_ = sti::StiDeviceRegistry::Instance().AddLocalDevice(
        {[device] { return device->Connect(); }, [device] { return device->Identify(); },
         [device] { return device->IsPresent(); }});
    const auto id = id_;
    // Forwarding presence changes under this id lets the registry follow the simulated device's
    // plug state.
    device->SetPresenceListener([id](bool present) { sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present); });
  }
  void TearDown() override {
    if (scanner_) {
      // The listener is detached first so no callback reaches a removed id. Then the registration
      // is removed, and only then is the device the lambdas point to destroyed.
      scanner_->SetPresenceListener(nullptr);
      sti::StiDeviceRegistry::Instance().RemoveLocalDevice(id_);
      scanner_.reset();
    }
    // Any transport left open in a test would keep a reference to the shared connection and fail
    // here.
    EXPECT_EQ(sti::StiConnection::ReferenceCount(), 0);
  }

  ScopedDeviceDirectory directory_;
  ScopedLayout layout_;
  std::optional<sim::VirtualScanner> scanner_;
  sti::StiDeviceRegistry::LocalDeviceId id_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Layouts, InProcessScanner,
                         testing::Values(sti::PassThroughLayout::ByValue, sti::PassThroughLayout::Native),
                         [](const auto& info) {
                           // Names the instances so each test name ends in Native or ByValue.
                           return info.param == sti::PassThroughLayout::Native ? "Native" : "ByValue";
                         });

// Waits for notifications the way a wait dialog does.
class ArrivalWaiter {
public:
  ArrivalWaiter()
      : notifier_([this](const notify::DeviceNotification& n) {
          std::lock_guard lock(mutex_);
          seen_.push_back(n);
          changed_.notify_all();
        }) {}
  std::optional<notify::DeviceNotification> WaitFor(bool arrived) {
    std::unique_lock lock(mutex_);
    std::optional<notify::DeviceNotification> found;
    // Every wake rescans all notifications seen so far, so one that came before WaitFor still
    // counts. Only socket-sourced ones match, the last match wins, and after 30 s the result is
    // empty.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] {
      for (const auto& n : seen_)
        if (n.arrived == arrived && n.source == notify::DeviceNotification::Source::Socket) found = n;
      return found.has_value();
    });
    return found;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<notify::DeviceNotification> seen_;
  notify::DeviceNotifier notifier_;
};

}  // namespace

TEST_P(InProcessScanner, CommandsAndErrorsThroughStillImage) {
  Plug("KX-M400");
  CSTIIF transport;
  AcceptNames(transport, kAccepted);
  ASSERT_TRUE(transport.Open());
  // Only the M400 is plugged, so the first accepted name finds nothing and the second one opens.
  EXPECT_EQ(transport.GetOpenedDeviceName(), kAccepted[1]);
  ExpectIdentityAndDecodedError(transport, "KX-M400");
  transport.Close();
}

TEST_P(InProcessScanner, ReopensAfterAnotherTransportClosed) {
  Plug("KX-M410");
  CSTIIF first;
  AcceptNames(first, kAccepted);
  ASSERT_TRUE(first.Open());
  // Presence comes through the registration's presence callback.
  EXPECT_TRUE(first.IsDevicePresent());
  first.Close();
  CSTIIF second;
  AcceptNames(second, kAccepted);
  ASSERT_TRUE(second.Open());
  ExpectIdentityAndDecodedError(second, "KX-M410");
  second.Close();
}

TEST(DaemonScanner, CommandsAndErrorsThroughTheDeviceDirectory) {
  const std::string program = KESTREL_BIN_DIR "/m410sim";
  // The path comes from a build-time macro, and the test is skipped when no executable is there.
  if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";
  ScopedDeviceDirectory directory;
  ArrivalWaiter waiter;

  std::vector<std::string> args = {program, "serve", "--device-dir", directory.Path(), "--model", "KX-M410"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // If an assertion returns early, Reaper kills and reaps the daemon. Setting pid to 0 after the
  // clean waitpid disarms it.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{pid};

  // Waiting for the daemon's socket arrival keeps the transport from opening before the daemon
  // listens.
  const auto arrival = waiter.WaitFor(true);
  ASSERT_TRUE(arrival.has_value()) << "the daemon's socket never appeared";
  EXPECT_EQ(arrival->friendlyName, "OSTRA KX-M410 USB");

  CSTIIF transport;
  AcceptNames(transport, kAccepted);
  ASSERT_TRUE(transport.Open());
  EXPECT_EQ(transport.GetOpenedDeviceName(), kAccepted[0]);
  ExpectIdentityAndDecodedError(transport, "KX-M410");

  // The daemon stops: its socket goes, and the open transport fails commands cleanly.
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  reaper.pid = 0;
  // SIGTERM must lead to a normal exit with status 0, not a crash or a signal death.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(waiter.WaitFor(false).has_value());
  CByteArray inquiry(36);
  // The transport opened before the daemon left now throws CCmdError for a command instead of
  // hanging.
  EXPECT_THROW(transport.ReadData(CCDB(kInquiry), inquiry), CCmdError);
  transport.Close();
  CSTIIF again;
  AcceptNames(again, kAccepted);
  // A fresh transport finds no device once the socket is gone.
  EXPECT_FALSE(again.IsDevicePresent());
  again.Close();
}
