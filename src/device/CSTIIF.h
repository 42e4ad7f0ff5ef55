#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/CCommandObject.h"
#include "platform/sti/StiDevice.h"
#include "platform/sti/StiDeviceInfo.h"

namespace sti {
class StiConnection;
}

// The command transport over the Still Image stand-in. Every platform call runs on the
// process-wide connection's worker thread; this class builds the requests. Command blocks
// travel in driver escape 1 as a pass-through record (native or by-value layout, chosen
// process-wide); a failed command fetches its sense data with REQUEST SENSE at once.
class CSTIIF : public CCommandObject {
public:
  static constexpr uint32_t kLockTimeoutMs = 60000;
  static constexpr char kNamePrefix[] = "STI\\";
  // Names longer than this are cut when listed, as the platform's fixed name buffers do.
  static constexpr size_t kMaxNameBytes = 255;

  CSTIIF() = default;
  ~CSTIIF() override;

  bool Open() override;
  void Close() override;
  using CCommandObject::ReadData;
  using CCommandObject::WriteData;
  int32_t ReadData(const CCDB& block, uint8_t* data, size_t length) override;
  int32_t WriteData(const CCDB& block, const uint8_t* data, size_t length) override;
  int32_t NoData(const CCDB& block) override;
  void Reset() override;
  // The value of driver escape 8001h; 0 when the escape fails.
  uint32_t GetDriverValue() override;
  // True when a device is open, or when a device matching an accepted name is listed
  // (nothing is opened).
  bool IsDevicePresent() override;

  // Ensures the connection, then opens.
  virtual bool ConnectAndOpen();
  // Ensures this transport holds a reference on the process-wide connection.
  virtual bool OpenConnection();
  // Drops this transport's reference.
  virtual void CloseConnection();

  // The accepted name that matched at the last successful Open(); empty when none did.
  const std::string& GetOpenedDeviceName() const { return openedName_; }
  // Whether the driver's mode word was 1 at Open().
  bool IsModeFlagSet() const { return modeFlag_; }
  bool IsOpen() const;

  // An accepted name "STI\<text>" matches a device whose friendly name begins with <text>,
  // byte for byte (a numbered second device matches too, another case does not).
  static bool NameMatches(const std::string& acceptedName, const std::string& friendlyName);

private:
  sti::StiDevicePtr CurrentDevice() const;
  // The first accepted name that matches a device's friendly name.
  bool MatchAcceptedName(const std::string& friendlyName, std::string& acceptedName) const;
  int32_t Execute(uint32_t direction, const CCDB& block, uint8_t* data, size_t length);
  // Escape 1 with the record of the current layout; status good: 0. Otherwise fetches the
  // sense into senseArea (unless that is what is failing) and answers 80004005h.
  int32_t PassThrough(sti::StiDevice& device, uint32_t direction, std::span<const uint8_t> cdb, uint8_t* data,
                      uint32_t length, uint8_t* senseArea);
  uint32_t ReadValue(sti::StiDevice& device, uint32_t code, uint32_t& value);
  uint32_t WriteValue(sti::StiDevice& device, uint32_t code, uint32_t value);

  mutable std::mutex mutex_;  // guards connection_ and device_ against a Close() mid-command
  sti::StiConnection* connection_ = nullptr;
  sti::StiDevicePtr device_;
  bool locked_ = false;
  bool modeFlag_ = false;
  std::string openedName_;
};
