/*
 * Gives each test its own temporary directory for the profile and the devices, a fresh
 * CScannerKestrel, and, on Plug, a virtual scanner registered as a local Still Image device. The
 * presence listener and the condition variable let WaitForRestart and WaitForPresence block until
 * the device leaves or returns. Control and State talk to the virtual device, and TakeHistory
 * returns the opcodes answered since its last call. TearDown undoes SetUp in reverse.
 */
#include "VirtualScannerFixture.h"

#include <chrono>
#include <cstdlib>
#include <unistd.h>

#include "app/AppNames.h"
#include "app/AppProfile.h"
#include "platform/sti/StiDeviceDirectory.h"

void VirtualScannerFixture::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scanner-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern holds the created path afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  tempDir_ = pattern;
  // A profile of our own (every option at its default) and no daemons from elsewhere.
  std::filesystem::create_directory(tempDir_ / "profile");
  std::filesystem::create_directory(tempDir_ / "devices");
  // The profile directory and the device directory override are both set before the scanner is
  // created, so options start at their defaults and only the plugged device is found.
  setenv("KESTREL_PROFILE_DIR", (tempDir_ / "profile").c_str(), 1);
  SetRegistryKey(kRegistryKey, kApplicationName);
  sti::SetDeviceDirectoryOverride((tempDir_ / "devices").string());
  scanner_ = std::make_unique<CScannerKestrel>();
}

void VirtualScannerFixture::TearDown() {
  // The scanner closes before the device goes away. The listener is cleared before the device is
  // freed, so no callback reaches a registry entry after it is removed.
  if (scanner_) scanner_->Close();
  scanner_.reset();
  if (device_) {
    device_->SetPresenceListener(nullptr);
    sti::StiDeviceRegistry::Instance().RemoveLocalDevice(localId_);
    device_.reset();
  }
  sti::SetDeviceDirectoryOverride("");
  unsetenv("KESTREL_PROFILE_DIR");
  SetRegistryKey(kRegistryKey, kApplicationName);
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void VirtualScannerFixture::Plug(sim::SimConfig config) {
  // realTime false and a 20 ms reenumeration delay keep restarts short; the 30-second waits below
  // are only a ceiling.
  config.realTime = false;
  config.reenumerationDelayMs = 20;
  device_ = std::make_unique<sim::VirtualScanner>(std::move(config));
  sim::VirtualScanner* device = device_.get();
  sti::LocalDeviceProvider provider;
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  localId_ = sti::StiDeviceRegistry::Instance().AddLocalDevice(std::move(provider));
  const auto id = localId_;
  // The listener updates the registry first and then notifies under presenceMutex_. A waiter
  // holding the lock while it checks its predicate therefore cannot miss the wake-up.
  device->SetPresenceListener([this, id](bool present) {
    sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present);
    std::lock_guard lock(presenceMutex_);
    presenceChanged_.notify_all();
  });
}

void VirtualScannerFixture::OpenScanner(uint32_t flags) {
  // Options load before the names are set and Open runs, so profile values a test wrote earlier
  // reach the record.
  scanner_->LoadOptions();
  scanner_->SetDeviceNames({kM410Name, kM400Name});
  ASSERT_TRUE(scanner_->Open(flags));
}

nlohmann::json VirtualScannerFixture::Control(const nlohmann::json& request) {
  nlohmann::json reply = device_->Control(request);
  EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
  return reply;
}

nlohmann::json VirtualScannerFixture::State() { return device_->StateJson(); }

void VirtualScannerFixture::WaitForRestart(int restartsBefore) {
  std::unique_lock lock(presenceMutex_);
  // Presence alone is not enough, because the device may not have left yet. The restart counter
  // must also have passed the value taken before Boot.
  const bool back = presenceChanged_.wait_for(lock, std::chrono::seconds(30), [&] {
    return device_->IsPresent() && State().at("timing").at("restarts").get<int>() > restartsBefore;
  });
  ASSERT_TRUE(back) << "the device did not restart";
}

void VirtualScannerFixture::WaitForPresence(bool present) {
  std::unique_lock lock(presenceMutex_);
  const bool reached = presenceChanged_.wait_for(lock, std::chrono::seconds(30),
                                                 [&] { return device_->IsPresent() == present; });
  ASSERT_TRUE(reached) << "the device did not " << (present ? "come back" : "leave");
}

std::vector<int> VirtualScannerFixture::TakeHistory() {
  // The device keeps a bounded history; count answered commands to know what is new.
  const nlohmann::json state = State();
  const size_t answered = state.at("timing").at("commands").get<size_t>();
  const nlohmann::json& history = state.at("history");
  // The history is bounded, so only the smaller of two counts is new: the commands answered since
  // the last call, or the entries kept. For example, with 10 seen, 15 answered and 8 kept, the
  // last 5 are returned.
  const size_t fresh = std::min(answered - historySeen_, history.size());
  historySeen_ = answered;
  std::vector<int> opcodes;
  for (size_t i = history.size() - fresh; i < history.size(); ++i)
    opcodes.push_back(history[i].at("opcode").get<int>());
  return opcodes;
}
