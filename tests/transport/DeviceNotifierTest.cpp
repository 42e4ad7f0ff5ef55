/*
 * Tests how device arrivals and removals become DeviceNotification values from three sources.
 * Those sources are udev USB events parsed by UdevUsbMonitor::FromEvent, presence changes in the
 * in-process STI registry, and daemon sockets appearing in the device directory. Collector serves
 * as the notifier callback: it stores each notification under a mutex and wakes WaitFor, which
 * waits up to 20 seconds for a given count. Only builds a Sources value with USB off and just the
 * chosen sources enabled, so each test sees a single source.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "FakeDaemon.h"
#include "FakeScanner.h"
#include "TransportTestSupport.h"
#include "platform/notify/DeviceNotifier.h"
#include "platform/notify/UdevUsbMonitor.h"
#include "platform/notify/UsbIds.h"

using namespace transport_test;
using notify::DeviceNotification;
using Source = DeviceNotification::Source;

namespace {

class Collector {
public:
  // Called from the notifier's own thread, so seen_ is touched only under the mutex and every
  // waiter is woken after each append.
  void operator()(const DeviceNotification& n) {
    std::lock_guard lock(mutex_);
    seen_.push_back(n);
    changed_.notify_all();
  }
  // Waits (generously) until count notifications have come.
  std::vector<DeviceNotification> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate also returns on timeout with fewer entries, so callers still
    // ASSERT on the size.
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return seen_.size() >= count; });
    return seen_;
  }
  std::vector<DeviceNotification> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<DeviceNotification> seen_;
};

notify::DeviceNotifier::Sources Only(bool registry, bool directory) {
  notify::DeviceNotifier::Sources s;
  s.usb = false;
  s.registry = registry;
  s.deviceDirectory = directory;
  return s;
}

}  // namespace

// The product text is parsed as hex vendor and product ids, so "f5a0/410/100" gives 0xF5A0 and
// 0x0410. When that text is missing or unparsable the separate vendor and model ids are used
// instead. Only add and remove produce a notification, and a five-digit id, a missing product id
// or a null action yields none.
TEST(UdevUsbMonitor, EventsFromUdevProperties) {
  struct Case {
    const char* action;
    const char* product;
    const char* idVendor;
    const char* idModel;
    bool reported;
    bool arrived;
    uint16_t vendor;
    uint16_t productId;
  };
  const Case cases[] = {
      {"add", "f5a0/410/100", nullptr, nullptr, true, true, 0xF5A0, 0x0410},
      {"remove", "f5a1/400/1", nullptr, nullptr, true, false, 0xF5A1, 0x0400},
      {"add", nullptr, "04b8", "0142", true, true, 0x04B8, 0x0142},  // udev database ids only
      {"add", "garbage", "04b8", "0142", true, true, 0x04B8, 0x0142},
      {"bind", "f5a0/410/100", nullptr, nullptr, false, false, 0, 0},
      {"add", "12345/1/1", nullptr, nullptr, false, false, 0, 0},  // too many digits
      {"add", "f5a0/", nullptr, nullptr, false, false, 0, 0},
      {"add", nullptr, nullptr, nullptr, false, false, 0, 0},
      {nullptr, "f5a0/410/100", nullptr, nullptr, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.action ? c.action : "(null)") << " " << (c.product ? c.product : "(null)"));
    const auto n = notify::UdevUsbMonitor::FromEvent(c.action, c.product, c.idVendor, c.idModel, "/sys/x");
    ASSERT_EQ(n.has_value(), c.reported);
    if (!n) continue;
    EXPECT_EQ(n->arrived, c.arrived);
    EXPECT_EQ(n->source, Source::Usb);
    EXPECT_EQ(n->vendorId, c.vendor);
    EXPECT_EQ(n->productId, c.productId);
    // Waiters look for the ids in the path.
    EXPECT_NE(n->devicePath.find(notify::UdevUsbMonitor::IdText(c.vendor, c.productId)), std::string::npos);
  }
  // IdText writes both ids as upper-case four-digit hex, so 0x410 becomes 0410.
  EXPECT_EQ(notify::UdevUsbMonitor::IdText(0xf5a0, 0x410), "VID_F5A0&PID_0410");
}

// Four notifications are expected: the registration, presence going false, presence coming back,
// and the registration ending on reset. Each one carries the same names and the KX-M400 ids.
TEST(DeviceNotifier, InProcessDevicesComeAndGo) {
  ScopedDeviceDirectory dir;
  Collector collector;
  notify::DeviceNotifier notifier(std::ref(collector), Only(true, false));
  FakeScanner scanner("OSTRA KX-M400 USB");
  std::optional<RegisteredFake> registered(scanner);
  const std::string name = sti::StiDeviceRegistry::LocalInternalName(registered->Id());
  sti::StiDeviceRegistry::Instance().SetLocalPresence(registered->Id(), false);  // restarting
  sti::StiDeviceRegistry::Instance().SetLocalPresence(registered->Id(), true);
  registered.reset();

  const auto seen = collector.WaitFor(4);
  ASSERT_EQ(seen.size(), 4u);
  const bool arrivals[] = {true, false, true, false};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].arrived, arrivals[i]);
    EXPECT_EQ(seen[i].source, Source::Local);
    EXPECT_EQ(seen[i].internalName, name);
    EXPECT_EQ(seen[i].friendlyName, "OSTRA KX-M400 USB");
    EXPECT_EQ(seen[i].vendorId, notify::kMakerVendorId);
    EXPECT_EQ(seen[i].productId, notify::kProductIdKxM400);
    EXPECT_NE(seen[i].devicePath.find("VID_F5A0&PID_0400"), std::string::npos);
  }
}

// A daemon whose socket existed before the notifier started must not be announced; a later socket
// is reported as "socket:" plus its file name, with the daemon's friendly name.
TEST(DeviceNotifier, DaemonsInTheDeviceDirectory) {
  ScopedDeviceDirectory dir;
  FakeDaemon before(dir.Path() + "/already-there.sock", "OSTRA KX-M400 USB");
  Collector collector;
  std::optional<notify::DeviceNotifier> notifier;
  notifier.emplace(std::ref(collector), Only(false, true));

  std::optional<FakeDaemon> daemon;
  daemon.emplace(dir.Path() + "/m410.sock", "OSTRA KX-M410 USB");
  auto seen = collector.WaitFor(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].arrived);
  EXPECT_EQ(seen[0].source, Source::Socket);
  EXPECT_EQ(seen[0].internalName, "socket:m410.sock");
  EXPECT_EQ(seen[0].friendlyName, "OSTRA KX-M410 USB");
  EXPECT_EQ(seen[0].productId, notify::kProductIdKxM410);

  // The removal is expected to keep the friendly name learned when the socket arrived.
  daemon.reset();  // removes its socket file
  seen = collector.WaitFor(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[1].arrived);
  EXPECT_EQ(seen[1].internalName, "socket:m410.sock");
  EXPECT_EQ(seen[1].friendlyName, "OSTRA KX-M410 USB");

  notifier.reset();
  // The daemon that was there from the start was never announced.
  for (const auto& n : collector.Seen()) EXPECT_NE(n.internalName, "socket:already-there.sock");
}

// The overridden device directory does not exist when the notifier starts, yet a daemon created in
// it afterwards must still be announced.
TEST(DeviceNotifier, DirectoryCreatedLater) {
  ScopedDeviceDirectory parent;
  const std::string late = parent.Path() + "/late";
  sti::SetDeviceDirectoryOverride(late);
  Collector collector;
  notify::DeviceNotifier notifier(std::ref(collector), Only(false, true));
  ASSERT_EQ(mkdir(late.c_str(), 0700), 0);
  FakeDaemon daemon(late + "/m410.sock", "OSTRA KX-M410 USB");
  const auto seen = collector.WaitFor(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].arrived);
  EXPECT_EQ(seen[0].internalName, "socket:m410.sock");
}
