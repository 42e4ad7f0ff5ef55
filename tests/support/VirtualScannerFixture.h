#pragma once
// A scanner object opened on the in-process virtual scanner through the Still Image
// stand-in (registry, CSTIIF, pass-through records), as the tool opens a real device.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "scanner/CScannerKestrel.h"
#include "support/ScopedProfile.h"
#include "support/TestFolder.h"

namespace testsupport {

class VirtualScannerFixture : public ::testing::Test {
protected:
  static constexpr const char* kM410Name = "STI\\OSTRA KX-M410 USB";
  static constexpr const char* kM400Name = "STI\\OSTRA KX-M400 USB";

  // A profile of our own (every option at its default), no daemons from elsewhere and a
  // scanner object that is not yet open.
  void SetUp() override;
  void TearDown() override;

  // Plugs in a virtual scanner (no timing sleeps, short re-enumeration) in place of any
  // plugged before.
  void Plug(sim::SimConfig config = {});
  // Takes the device away (the scanner object is closed first).
  void Unplug();
  // Opens the scanner object on both accepted names; fails the test when it cannot. The
  // commands of the opening stay in the history.
  void OpenScanner(uint32_t flags = 0);

  // One control request; fails the test unless the device answers ok.
  nlohmann::json Control(const nlohmann::json& request);
  nlohmann::json State() { return device_->StateJson(); }
  int CommandsAnswered() { return State().at("timing").at("commands").get<int>(); }
  // (opcode, block byte 2) of the commands the device answered since the last call (at most
  // the device's history length).
  std::vector<std::pair<int, int>> TakeHistory();
  // The opcodes alone.
  std::vector<int> TakeOpcodes();
  // Reads the flash through the scanner object (the device must be reachable).
  std::vector<uint8_t> ReadFlash(uint32_t address, size_t length);
  // Waits (generously) until the device is present or away.
  void WaitForPresence(bool present);
  // Waits until the device has restarted (more restarts than given) and is back.
  void WaitForRestart(int restartsBefore);

  std::filesystem::path File(const std::string& name) const { return folder_ / name; }

  TestFolder folder_;
  std::unique_ptr<sim::VirtualScanner> device_;
  sti::StiDeviceRegistry::LocalDeviceId localId_ = 0;
  std::unique_ptr<CScannerKestrel> scanner_;

private:
  std::optional<ScopedProfile> profile_;
  std::mutex presenceMutex_;
  std::condition_variable presenceChanged_;
  size_t historySeen_ = 0;
};

}  // namespace testsupport
