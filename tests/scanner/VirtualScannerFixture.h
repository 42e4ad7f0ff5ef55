#pragma once
// A scanner object opened on the in-process virtual scanner through the Still Image
// stand-in (registry, CSTIIF, pass-through records), as the tool opens a real device.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "scanner/CScannerKestrel.h"

class VirtualScannerFixture : public ::testing::Test {
protected:
  static constexpr const char* kM410Name = "STI\\OSTRA KX-M410 USB";
  static constexpr const char* kM400Name = "STI\\OSTRA KX-M400 USB";

  void SetUp() override;
  void TearDown() override;

  // Plugs in a virtual scanner (no timing sleeps, short re-enumeration).
  void Plug(sim::SimConfig config);
  void Plug() { Plug(sim::SimConfig{}); }
  // Opens the scanner object on both accepted names; fails the test when it cannot.
  void OpenScanner(uint32_t flags = 0);

  // One control request; fails the test unless the device answers ok.
  nlohmann::json Control(const nlohmann::json& request);
  nlohmann::json State();
  // Waits (generously) until the device is present or away.
  void WaitForPresence(bool present);
  // Waits until the device has restarted (more restarts than given) and is back.
  void WaitForRestart(int restartsBefore);
  // Opcodes of the commands the device answered since the last call.
  std::vector<int> TakeHistory();

  std::filesystem::path tempDir_;
  std::unique_ptr<sim::VirtualScanner> device_;
  sti::StiDeviceRegistry::LocalDeviceId localId_ = 0;
  std::unique_ptr<CScannerKestrel> scanner_;

private:
  std::mutex presenceMutex_;
  std::condition_variable presenceChanged_;
  size_t historySeen_ = 0;
};
