#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "device/CByteArray.h"
#include "device/CCDB.h"

// The command transport: carries one command block with an optional data phase to the
// scanner. The Still Image and ASPI transports implement it; the scanner object owns one
// of each and forwards every command to the selected one.
//
// Read, write and no-data commands return a non-negative value on success. A command that
// reached the device and failed throws CCmdError (by value) with its sense data; a platform
// call that could not even start throws CTransportError.
//
// A transport that overrides the pointer forms should add `using CCommandObject::ReadData;`
// and `using CCommandObject::WriteData;` so the buffer forms stay visible on it.
class CCommandObject {
public:
  // Answers the index-th accepted device name; an empty text ends the list.
  using DeviceNameSource = std::function<std::string(size_t index)>;

  // The driver value of a transport that has none.
  static constexpr uint32_t kNoDriverValue = 0xFFFF;

  CCommandObject() = default;
  CCommandObject(const CCommandObject&) = delete;
  CCommandObject& operator=(const CCommandObject&) = delete;
  virtual ~CCommandObject() = default;

  // The list of names Open() may match belongs to the owner (the scanner object), which
  // installs it with SetDeviceNameSource; both transports then read the same list. Without
  // a source the list is empty.
  virtual std::string GetDeviceName(size_t index) const;
  // Finds and opens a device whose name matches an entry of the accepted-name list.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Transfer length is the buffer's size.
  virtual int32_t ReadData(const CCDB& block, CByteArray& buffer);
  virtual int32_t ReadData(const CCDB& block, uint8_t* data, size_t length) = 0;
  virtual int32_t WriteData(const CCDB& block, const CByteArray& buffer);
  virtual int32_t WriteData(const CCDB& block, const uint8_t* data, size_t length) = 0;
  virtual int32_t NoData(const CCDB& block) = 0;
  virtual void Reset() = 0;
  virtual uint32_t GetDriverValue() { return kNoDriverValue; }
  virtual bool IsDevicePresent() { return false; }

  // The source must stay valid while the transport may open devices; the owner sets it
  // once before the first Open() and replaces it only while no command is running.
  void SetDeviceNameSource(DeviceNameSource source) { deviceNames_ = std::move(source); }

private:
  DeviceNameSource deviceNames_;
};
