#pragma once
// The scanner object opened on the in-process virtual scanner through the Still Image
// stand-in, as the tool opens a real device, plus helpers to make firmware files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "scanner/CScannerKestrel.h"

namespace fwtest {

// One S-record line with a correct checksum (type 1, 2 or 3).
std::string SRecordLine(int type, uint32_t address, const std::vector<uint8_t>& data);
// Lines of at most 32 data bytes covering the bytes from the address.
std::string SRecordLines(uint32_t address, const std::vector<uint8_t>& data);
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

class ScannerFixture : public ::testing::Test {
protected:
  static constexpr const char* kM410Name = "STI\\OSTRA KX-M410 USB";

  void SetUp() override;
  void TearDown() override;

  // Plugs in a virtual scanner without timing sleeps and with a short re-enumeration.
  void Plug(sim::SimConfig config = {});
  void OpenScanner(uint32_t flags = 0);

  nlohmann::json Control(const nlohmann::json& request);
  nlohmann::json State() { return device_->StateJson(); }
  int CommandsAnswered() { return State().at("timing").at("commands").get<int>(); }
  // (opcode, byte 2) of the commands answered since the last call (at most the device's
  // history length).
  std::vector<std::pair<int, int>> TakeHistory();
  // Reads the flash through the scanner object (the device must be reachable).
  std::vector<uint8_t> ReadFlash(uint32_t address, size_t length);
  void WaitForPresence(bool present);

  std::filesystem::path File(const std::string& name) const { return tempDir_ / name; }

  std::filesystem::path tempDir_;
  std::unique_ptr<sim::VirtualScanner> device_;
  sti::StiDeviceRegistry::LocalDeviceId localId_ = 0;
  std::unique_ptr<CScannerKestrel> scanner_;

private:
  size_t historySeen_ = 0;
};

}  // namespace fwtest
