#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "device/CCommandObject.h"
#include "platform/aspi/SgBusMap.h"
#include "platform/aspi/SgDeviceAccess.h"

// The SCSI transport: commands go to a SCSI generic device through SG_IO. Devices are found
// by walking host adapters and targets (see aspi::SgBusMap); one is accepted through a name
// "ASPI\" followed by the start of its INQUIRY identification (vendor, product, revision).
// A failed command throws CCmdError made from the 80-byte request image of the command.
class CScsi : public CCommandObject {
public:
  static constexpr int kLastAdapter = 6;
  static constexpr int kLastTarget = 6;
  static constexpr char kNamePrefix[] = "ASPI\\";
  // Long enough for the slowest command (a read that waits for paper to be fed); a device
  // that stays silent longer is treated as failed rather than hanging the tool.
  static constexpr unsigned kCommandTimeoutMs = 120000;

  // Request image layout (what CCmdError decodes: status at 1, sense at 64).
  static constexpr size_t kImageSize = 80;
  static constexpr uint8_t kCommandExecute = 2;
  static constexpr uint8_t kStatusCompleted = 1;
  static constexpr uint8_t kStatusError = 4;
  // The command never reached the device (no device open, or the kernel refused the call).
  static constexpr uint8_t kStatusNoDevice = 0x82;
  static constexpr uint8_t kFlagDataIn = 0x08;
  static constexpr uint8_t kFlagDataOut = 0x10;
  static constexpr uint8_t kFlagEventNotify = 0x40;
  static constexpr uint8_t kSenseLength = 14;

  // Without an access object the real /dev/sg* devices are used.
  explicit CScsi(std::shared_ptr<aspi::SgDeviceAccess> access = nullptr);
  ~CScsi() override;

  bool Open() override;
  void Close() override;
  using CCommandObject::ReadData;
  using CCommandObject::WriteData;
  int32_t ReadData(const CCDB& block, uint8_t* data, size_t length) override;
  int32_t WriteData(const CCDB& block, const uint8_t* data, size_t length) override;
  int32_t NoData(const CCDB& block) override;
  // Looks at the bus again (devices that came or went since Open) and keeps talking to the
  // device at the current position.
  void Reset() override;

  // The accepted name recorded by the last successful Open().
  const std::string& GetOpenedDeviceName() const { return openedName_; }
  int GetAdapter() const { return adapter_; }
  int GetTarget() const { return target_; }
  int GetAdapterCount() const { return bus_.AdapterCount(); }

private:
  int32_t Execute(uint8_t direction, const CCDB& block, uint8_t* data, size_t length);
  // Sends one command to fd and fills the request image; true when it completed well.
  bool Send(int fd, uint8_t direction, const CCDB& block, uint8_t* data, size_t length,
            std::array<uint8_t, kImageSize>& image);
  bool Matches(const uint8_t* inquiry, size_t length);
  void OpenPosition();

  std::shared_ptr<aspi::SgDeviceAccess> access_;
  aspi::SgBusMap bus_;
  int adapter_ = -1;
  int target_ = -1;
  int fd_ = -1;
  std::string openedName_;
  std::mutex busy_;  // one command at a time on this transport
};
