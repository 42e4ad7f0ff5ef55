#pragma once
// A scanner object opened on the in-process virtual scanner (through the Still Image
// stand-in, as a real device is opened), with a fake image source that serves pages made by
// the raw encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeImageSource.h"
#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "scanner/CScannerKestrel.h"

class ScanDeviceFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Plugs in a virtual scanner with that image sensor version and opens the scanner. With
  // physics the device's own sensor model serves the pages instead of the fake source.
  void Open(int sensorVersion = 0, bool physics = false);
  // Unplugs the device (the scanner object is closed first).
  void Unplug();
  nlohmann::json Control(const nlohmann::json& request);
  void LoadPaper(int sheets = 5);
  // Opcodes with block byte 2 (READ data type, vendor sub-command) answered since the last
  // call (the device keeps the last 64).
  std::vector<std::pair<int, int>> TakeHistory();

  std::filesystem::path tempDir_;
  std::shared_ptr<FakeImageSource> source_;
  std::unique_ptr<sim::VirtualScanner> device_;
  sti::StiDeviceRegistry::LocalDeviceId localId_ = 0;
  std::unique_ptr<CScannerKestrel> scanner_;
  size_t historySeen_ = 0;
};
