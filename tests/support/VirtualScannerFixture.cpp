/*
 * Gives each test its own profile, its own device directory and a CScannerKestrel. Plug registers
 * an in-process VirtualScanner with the Still Image device registry through three callbacks. The
 * device's presence listener updates the registry and wakes a condition variable that
 * WaitForRestart waits on. TakeHistory remembers how many answered commands it has already handed
 * out.
 */
#include "support/VirtualScannerFixture.h"

#include <algorithm>
#include <chrono>

#include "platform/sti/StiDeviceDirectory.h"

namespace testsupport {

namespace {

// Long enough that a waiter sees the device away before it comes back.
constexpr uint32_t kReenumerationDelayMs = 50;

}  // namespace

void VirtualScannerFixture::SetUp() {
  // The profile comes first and goes last, and the scanner object is made only after the device
  // directory override is in place.
  profile_.emplace();
  std::filesystem::create_directory(folder_ / "devices");
  sti::SetDeviceDirectoryOverride((folder_ / "devices").string());
  scanner_ = std::make_unique<CScannerKestrel>();
}

void VirtualScannerFixture::TearDown() {
  // Unplug closes the scanner before the device goes; the override is cleared only after the
  // scanner object is destroyed.
  Unplug();
  scanner_.reset();
  sti::SetDeviceDirectoryOverride("");
  profile_.reset();
}

void VirtualScannerFixture::Plug(sim::SimConfig config) {
  Unplug();
  config.realTime = false;
  config.reenumerationDelayMs = kReenumerationDelayMs;
  device_ = std::make_unique<sim::VirtualScanner>(std::move(config));
  // A new device counts its commands from zero, so the history position starts over too.
  historySeen_ = 0;
  sim::VirtualScanner* device = device_.get();
  sti::LocalDeviceProvider provider;
  // The callbacks hold a raw pointer; Unplug removes the registration before resetting device_, so
  // the registry never calls into a freed device.
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  localId_ = sti::StiDeviceRegistry::Instance().AddLocalDevice(std::move(provider));
  const auto id = localId_;
  device->SetPresenceListener([this, id](bool present) {
    sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present);
    std::lock_guard lock(presenceMutex_);
    presenceChanged_.notify_all();
  });
}

void VirtualScannerFixture::Unplug() {
  if (scanner_) scanner_->Close();
  if (device_) {
    // Dropping the listener first keeps a late presence change from reaching the registry with an
    // id that is already removed.
    device_->SetPresenceListener(nullptr);
    sti::StiDeviceRegistry::Instance().RemoveLocalDevice(localId_);
    device_.reset();
  }
}

void VirtualScannerFixture::OpenScanner(uint32_t flags) {
  scanner_->LoadOptions();
  scanner_->SetDeviceNames({kM410Name, kM400Name});
  ASSERT_TRUE(scanner_->Open(flags));
}

nlohmann::json VirtualScannerFixture::Control(const nlohmann::json& request) {
  nlohmann::json reply = device_->Control(request);
  EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
  return reply;
}

std::vector<std::pair<int, int>> VirtualScannerFixture::TakeHistory() {
  // The device keeps a bounded history; count answered commands to know what is new.
  const nlohmann::json state = State();
  const size_t answered = state.at("timing").at("commands").get<size_t>();
  const nlohmann::json& history = state.at("history");
  // Example: 30 answered, 25 seen before and a history of 10 give fresh 5, entries 5 to 9; 40 new
  // against that same history give all 10.
  const size_t fresh = std::min(answered - historySeen_, history.size());
  historySeen_ = answered;
  std::vector<std::pair<int, int>> commands;
  for (size_t i = history.size() - fresh; i < history.size(); ++i)
    commands.emplace_back(history[i].at("opcode").get<int>(), history[i].value("byte2", -1));
  return commands;
}

std::vector<int> VirtualScannerFixture::TakeOpcodes() {
  std::vector<int> opcodes;
  for (const auto& [opcode, byte2] : TakeHistory()) opcodes.push_back(opcode);
  return opcodes;
}

std::vector<uint8_t> VirtualScannerFixture::ReadFlash(uint32_t address, size_t length) {
  std::vector<uint8_t> bytes;
  for (size_t offset = 0; offset < length; offset += 0x8000) {
    // Reads go in pieces of at most 0x8000 bytes: a length of 0x10010 takes three reads, the last
    // one of 0x10.
    const size_t n = std::min<size_t>(0x8000, length - offset);
    const CMsgBuffer chunk = scanner_->ReadFlash(address + static_cast<uint32_t>(offset), n);
    bytes.insert(bytes.end(), chunk.GetData(), chunk.GetData() + chunk.GetSize());
  }
  return bytes;
}

void VirtualScannerFixture::WaitForPresence(bool present) {
  ASSERT_TRUE(device_->WaitUntilPresent(present, std::chrono::seconds(30)))
      << "the device did not " << (present ? "come back" : "leave");
}

void VirtualScannerFixture::WaitForRestart(int restartsBefore) {
  std::unique_lock lock(presenceMutex_);
  const bool back = presenceChanged_.wait_for(lock, std::chrono::seconds(30), [&] {
    // The predicate is checked at once and again on each presence notification; the device must be
    // present and past the given restart count.
    return device_->IsPresent() && State().at("timing").at("restarts").get<int>() > restartsBefore;
  });
  ASSERT_TRUE(back) << "the device did not restart";
}

}  // namespace testsupport
