/*
 * Sets up each firmware test's virtual scanner in a fresh temporary folder: SetUp points the
 * profile, registry key and device folder there and creates the scanner object, and Plug registers
 * a simulated device with the device registry so the scanner can find it. OpenScanner opens the
 * scanner and discards the opening's commands, after which TakeHistory returns only the commands
 * sent since its previous call. TearDown closes the scanner before the simulated device is
 * unregistered and destroyed, then clears the overrides and deletes the folder.
 */
#include "ScannerFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "app/AppNames.h"
#include "app/AppProfile.h"
#include "platform/sti/StiDeviceDirectory.h"

namespace fwtest {

std::string SRecordLine(int type, uint32_t address, const std::vector<uint8_t>& data) {
  const int addressBytes = type + 1;
  const int count = addressBytes + static_cast<int>(data.size()) + 1;
  unsigned sum = static_cast<unsigned>(count);
  std::string line = fmt::format("S{}{:02X}", type, count);
  for (int i = addressBytes - 1; i >= 0; --i) {
    const uint8_t byte = static_cast<uint8_t>(address >> (8 * i));
    sum += byte;
    line += fmt::format("{:02X}", byte);
  }
  for (uint8_t byte : data) {
    sum += byte;
    line += fmt::format("{:02X}", byte);
  }
  return line + fmt::format("{:02X}", static_cast<uint8_t>(~sum));
}

std::string SRecordLines(uint32_t address, const std::vector<uint8_t>& data) {
  std::string text;
  for (size_t offset = 0; offset < data.size(); offset += 32) {
    const size_t n = std::min<size_t>(32, data.size() - offset);
    text += SRecordLine(3, address + static_cast<uint32_t>(offset),
                        std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + n)) +
            "\n";
  }
  return text;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

void ScannerFixture::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "firmware-test-XXXXXX").string();
  // mkdtemp rewrites the six X's in place, so pattern names the created folder afterward; a null
  // result ends SetUp through the assertion.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  tempDir_ = pattern;
  // A profile of our own and no daemons from elsewhere.
  std::filesystem::create_directory(tempDir_ / "profile");
  std::filesystem::create_directory(tempDir_ / "devices");
  setenv("KESTREL_PROFILE_DIR", (tempDir_ / "profile").c_str(), 1);
  SetRegistryKey(kRegistryKey, kApplicationName);
  sti::SetDeviceDirectoryOverride((tempDir_ / "devices").string());
  scanner_ = std::make_unique<CScannerKestrel>();
}

void ScannerFixture::TearDown() {
  if (scanner_) scanner_->Close();
  scanner_.reset();
  if (device_) {
    // The listener is cleared before the registry entry is removed, so the device no longer
    // reports presence for an id being taken away.
    device_->SetPresenceListener(nullptr);
    sti::StiDeviceRegistry::Instance().RemoveLocalDevice(localId_);
    device_.reset();
  }
  sti::SetDeviceDirectoryOverride("");
  unsetenv("KESTREL_PROFILE_DIR");
  SetRegistryKey(kRegistryKey, kApplicationName);
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void ScannerFixture::Plug(sim::SimConfig config) {
  // These two fields are set whatever config the caller passed.
  config.realTime = false;
  config.reenumerationDelayMs = 50;
  device_ = std::make_unique<sim::VirtualScanner>(std::move(config));
  sim::VirtualScanner* device = device_.get();
  sti::LocalDeviceProvider provider;
  // The lambdas hold a raw pointer into device_, which stays valid because TearDown removes the
  // registry entry before resetting device_.
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  localId_ = sti::StiDeviceRegistry::Instance().AddLocalDevice(std::move(provider));
  const auto id = localId_;
  device->SetPresenceListener([id](bool present) { sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present); });
}

void ScannerFixture::OpenScanner(uint32_t flags) {
  // The scanner is limited to the kM410Name device before opening; the TakeHistory afterwards
  // hides the opening's commands from later checks.
  scanner_->LoadOptions();
  scanner_->SetDeviceNames({kM410Name});
  ASSERT_TRUE(scanner_->Open(flags));
  TakeHistory();
}

nlohmann::json ScannerFixture::Control(const nlohmann::json& request) {
  nlohmann::json reply = device_->Control(request);
  // A reply without "ok" counts as a failure; the reply is returned either way.
  EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
  return reply;
}

std::vector<std::pair<int, int>> ScannerFixture::TakeHistory() {
  const nlohmann::json state = State();
  const size_t answered = state.at("timing").at("commands").get<size_t>();
  const nlohmann::json& history = state.at("history");
  // answered is the device's running count of commands, while history may hold fewer entries, so
  // only the newest ones come back. With 10 seen, 17 answered and a history of 5 entries, fresh is
  // 5 and all five are returned; historySeen_ becomes 17.
  const size_t fresh = std::min(answered - historySeen_, history.size());
  historySeen_ = answered;
  std::vector<std::pair<int, int>> commands;
  for (size_t i = history.size() - fresh; i < history.size(); ++i) {
    // A command without byte2 is reported with -1 there.
    commands.emplace_back(history[i].at("opcode").get<int>(), history[i].value("byte2", -1));
  }
  return commands;
}

std::vector<uint8_t> ScannerFixture::ReadFlash(uint32_t address, size_t length) {
  std::vector<uint8_t> bytes;
  for (size_t offset = 0; offset < length; offset += 0x8000) {
    // Reads at most 8000h bytes per call: 10100h bytes take 8000h, 8000h and 100h, and the result
    // grows by what each reply actually holds.
    const size_t n = std::min<size_t>(0x8000, length - offset);
    const CMsgBuffer chunk = scanner_->ReadFlash(address + static_cast<uint32_t>(offset), n);
    bytes.insert(bytes.end(), chunk.GetData(), chunk.GetData() + chunk.GetSize());
  }
  return bytes;
}

void ScannerFixture::WaitForPresence(bool present) {
  ASSERT_TRUE(device_->WaitUntilPresent(present, std::chrono::seconds(30)))
      << "the device did not " << (present ? "come back" : "leave");
}

}  // namespace fwtest
