/*
 * Creates and restarts the simulated device. The constructor writes a valid application header for
 * the model and then starts normally, so a new device runs the application. Start and
 * EnterBootModeInPlace set the run mode that Revision reports.
 */
#include "model/DeviceState.h"

namespace sim {

DeviceState::DeviceState(std::string modelName) : model(std::move(modelName)) {
  flash.InstallApplicationHeader(DefaultFirmwareVersion(model), model);
  Start(false);
}

std::string DeviceState::DefaultFirmwareVersion(const std::string& model) {
  // Only the model named here gets 1.08; every other model string, including an unknown one, gets
  // 1.10.
  return model == "KX-M400" ? "1.08" : "1.10";
}

std::string DeviceState::Revision() const {
  if (bootMode) {
    std::string revision = "B" + bootLoaderVersion;
    // Pads or cuts the revision to the 4-character field, so boot loader "1.0" gives "B1.0" and
    // version "1.1" gives "1.1 ".
    revision.resize(4, ' ');
    return revision;
  }
  std::string revision = runningVersion;
  revision.resize(4, ' ');
  return revision;
}

uint32_t DeviceState::MaxWidthUnits() const { return pages.SensorVersion() >= 2 ? 10368 : 11232; }

uint32_t DeviceState::MaxLengthUnits() const {
  const uint64_t micrometres = pages.Get32(1, ServicePages::kMaxDocumentLength);
  // For example, 355600 µm gives 355600 × 1200 / 25400 = 16800 units; the 64-bit product keeps the
  // multiplication from overflowing.
  return static_cast<uint32_t>(micrometres * kBaseResolution / 25'400);
}

void DeviceState::Start(bool intoBootLoader) {
  const std::string version = flash.ApplicationVersion();
  bootMode = intoBootLoader || version.empty();
  runningVersion = bootMode ? std::string() : version;
  paper.PowerOn();
  scan.Reset();
  memory.PowerOn();
  eeprom.PowerOn();
  measurementUnit = kBaseResolution;
  info.diagnosticCode = 0;
  info.dfdAdjustMode = false;
  info.powerLedBlinking = false;
  info.imprinterAtExchange = false;
  pendingRestart = Restart::kNone;
}

void DeviceState::SetTruth(std::shared_ptr<const TruthProfile> profile, uint64_t deviceSeed) {
  truth = std::move(profile);
  seed = deviceSeed;
  paper.SetTruth(truth, deviceSeed);
}

void DeviceState::EnterBootModeInPlace() {
  // Unlike Start, this leaves runningVersion, memory, EEPROM, info and pendingRestart as they
  // were.
  bootMode = true;
  scan.Reset();
  paper.PowerOn();
}

}  // namespace sim
