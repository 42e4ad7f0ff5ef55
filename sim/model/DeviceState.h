#pragma once
// Everything the device is: identity and run mode, memories, stored adjustments, the
// paper path, the scan set-up and the armed faults. Command handlers work on it; the
// scanner core serialises access.
#include <cstdint>
#include <memory>
#include <string>

#include "model/AdjustmentStore.h"
#include "model/DeviceInfo.h"
#include "model/FaultInjector.h"
#include "model/FlashMemory.h"
#include "model/MemorySpace.h"
#include "model/PaperPath.h"
#include "model/ScanEngine.h"
#include "model/SerialEeprom.h"
#include "model/ServicePages.h"
#include "model/TruthProfile.h"

namespace sim {

class DeviceState {
public:
  enum class Restart { kNone, kApplication, kBootLoader };

  explicit DeviceState(std::string model);

  static std::string DefaultFirmwareVersion(const std::string& model);
  static constexpr uint32_t kBaseResolution = 1200;

  std::string model;
  uint64_t seed = 1;  // varies the noise of simulated readings
  std::shared_ptr<const TruthProfile> truth = std::make_shared<TruthProfile>();
  std::string bootLoaderVersion = "1.0";
  bool bootMode = false;
  std::string runningVersion;  // the application's version since the last start

  FlashMemory flash;
  SerialEeprom eeprom;
  ServicePages pages;
  AdjustmentStore adjust;
  DeviceInfo info;
  PaperPath paper;
  ScanEngine scan;
  MemorySpace memory;
  FaultInjector faults;
  uint32_t measurementUnit = kBaseResolution;

  // Set by a command that restarts the device; carried out once its reply is sent.
  Restart pendingRestart = Restart::kNone;
  // Device-side busy time of the current command (flash erase and programming).
  uint64_t busyMicros = 0;

  // INQUIRY revision: the running application's version, or "B" and the boot loader's.
  std::string Revision() const;
  uint32_t MaxWidthUnits() const;   // in 1/1200 inch, by image sensor version
  uint32_t MaxLengthUnits() const;  // from the maximum document length of page 1
  // Start of the firmware after power-on or a restart: into the boot loader when asked
  // to, or when the application image is not valid.
  void Start(bool intoBootLoader);
  void EnterBootModeInPlace();
  // The physics the device is made of, and the seed its patterns and noise come from.
  void SetTruth(std::shared_ptr<const TruthProfile> profile, uint64_t deviceSeed);
  uint64_t PhysicsSeed() const { return truth->seed.value_or(seed); }
};

}  // namespace sim
