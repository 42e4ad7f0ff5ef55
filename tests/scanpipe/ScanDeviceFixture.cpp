#include "ScanDeviceFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "app/AppNames.h"
#include "app/AppProfile.h"
#include "platform/sti/StiDeviceDirectory.h"

void ScanDeviceFixture::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scanpipe-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  tempDir_ = pattern;
  std::filesystem::create_directory(tempDir_ / "profile");
  std::filesystem::create_directory(tempDir_ / "devices");
  setenv("KESTREL_PROFILE_DIR", (tempDir_ / "profile").c_str(), 1);
  SetRegistryKey(kRegistryKey, kApplicationName);
  sti::SetDeviceDirectoryOverride((tempDir_ / "devices").string());
  scanner_ = std::make_unique<CScannerKestrel>();
}

void ScanDeviceFixture::Unplug() {
  if (scanner_) scanner_->Close();
  if (device_) {
    device_->SetPresenceListener(nullptr);
    sti::StiDeviceRegistry::Instance().RemoveLocalDevice(localId_);
    device_.reset();
  }
}

void ScanDeviceFixture::TearDown() {
  Unplug();
  scanner_.reset();
  sti::SetDeviceDirectoryOverride("");
  unsetenv("KESTREL_PROFILE_DIR");
  SetRegistryKey(kRegistryKey, kApplicationName);
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void ScanDeviceFixture::Open(int sensorVersion, bool physics) {
  sim::SimConfig config;
  config.realTime = false;
  config.reenumerationDelayMs = 20;
  config.sensorVersion = sensorVersion;
  device_ = std::make_unique<sim::VirtualScanner>(std::move(config));
  source_ = std::make_shared<FakeImageSource>();
  if (!physics) device_->SetImageSource(source_);
  sim::VirtualScanner* device = device_.get();
  sti::LocalDeviceProvider provider;
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  localId_ = sti::StiDeviceRegistry::Instance().AddLocalDevice(std::move(provider));
  scanner_->LoadOptions();
  scanner_->SetDeviceNames({"STI\\OSTRA KX-M410 USB", "STI\\OSTRA KX-M400 USB"});
  ASSERT_TRUE(scanner_->Open());
  ASSERT_TRUE(scanner_->IsNormalMode());
  TakeHistory();
}

nlohmann::json ScanDeviceFixture::Control(const nlohmann::json& request) {
  nlohmann::json reply = device_->Control(request);
  EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
  return reply;
}

void ScanDeviceFixture::LoadPaper(int sheets) { Control({{"op", "paper"}, {"load", sheets}}); }

std::vector<std::pair<int, int>> ScanDeviceFixture::TakeHistory() {
  const nlohmann::json state = device_->StateJson();
  const size_t answered = state.at("timing").at("commands").get<size_t>();
  const nlohmann::json& history = state.at("history");
  const size_t fresh = std::min(answered - historySeen_, history.size());
  historySeen_ = answered;
  std::vector<std::pair<int, int>> commands;
  for (size_t i = history.size() - fresh; i < history.size(); ++i) {
    const nlohmann::json& entry = history[i];
    commands.emplace_back(entry.at("opcode").get<int>(), entry.value("byte2", -1));
  }
  return commands;
}
