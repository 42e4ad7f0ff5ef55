#include "device/CSTIIF.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "device/CCmdError.h"
#include "platform/sti/StiAddressSpace.h"
#include "platform/sti/StiConnection.h"
#include "platform/sti/StiPassThroughLayout.h"
#include "platform/sti/StiPassThroughRecord.h"
#include "platform/sti/StillImage.h"

namespace pt = stiwire::passthrough;
using sti::StiPassThroughRecord;
using stiwire::kOk;

namespace {
constexpr int32_t kFailed = static_cast<int32_t>(stiwire::kGeneralFailure);
constexpr uint8_t kRequestSense[6] = {0x03, 0x00, 0x00, 0x00, 0x0E, 0x00};
constexpr uint32_t kSenseLength = 14;
// A name source that never ends its list must not hang Open().
constexpr size_t kMaxAcceptedNames = 1024;

// Set while a failed command fetches its sense, so a REQUEST SENSE that fails itself is not
// followed by another one.
std::atomic<bool> g_senseRequestRunning{false};
// Held from a command to the end of its REQUEST SENSE: the sense must belong to that
// command, not to one another thread slipped in between.
std::mutex g_commandMutex;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

std::string Cut(const std::string& name) { return name.substr(0, CSTIIF::kMaxNameBytes); }

const std::array<uint8_t, CCmdError::kSenseSize> kNoSense{};
}  // namespace

CSTIIF::~CSTIIF() { Close(); }

bool CSTIIF::NameMatches(const std::string& acceptedName, const std::string& friendlyName) {
  const std::string prefix = kNamePrefix;
  if (acceptedName.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = acceptedName.substr(prefix.size());
  return friendlyName.compare(0, rest.size(), rest) == 0;
}

bool CSTIIF::IsOpen() const {
  std::lock_guard lock(mutex_);
  return device_ != nullptr;
}

sti::StiDevicePtr CSTIIF::CurrentDevice() const {
  std::lock_guard lock(mutex_);
  return device_;
}

bool CSTIIF::OpenConnection() {
  {
    std::lock_guard lock(mutex_);
    if (connection_) return true;
  }
  // Taken outside our lock: creating the connection starts the worker and waits for it.
  sti::StiConnection* connection = sti::StiConnection::Acquire();
  if (!connection) return false;
  std::unique_lock lock(mutex_);
  if (!connection_) {
    connection_ = connection;
    return true;
  }
  lock.unlock();
  connection->Release();  // another thread of ours got there first
  return true;
}

void CSTIIF::CloseConnection() {
  sti::StiConnection* connection = nullptr;
  {
    std::lock_guard lock(mutex_);
    std::swap(connection, connection_);
  }
  if (connection) connection->Release();
}

bool CSTIIF::ConnectAndOpen() { return OpenConnection() && Open(); }

bool CSTIIF::MatchAcceptedName(const std::string& friendlyName, std::string& acceptedName) const {
  const std::string name = Cut(friendlyName);
  for (size_t i = 0; i < kMaxAcceptedNames; ++i) {
    const std::string accepted = GetDeviceName(i);
    if (accepted.empty()) break;
    if (NameMatches(accepted, name)) {
      acceptedName = accepted;
      return true;
    }
  }
  return false;
}

bool CSTIIF::Open() {
  if (!OpenConnection()) return false;
  sti::StiConnection* connection;
  {
    std::lock_guard lock(mutex_);
    if (device_) return true;
    connection = connection_;
    // Held while we search, so a Close() from elsewhere cannot pull the connection away.
    connection->AddRef();
    openedName_.clear();
    modeFlag_ = false;
  }
  struct Hold {
    sti::StiConnection* connection;
    ~Hold() { connection->Release(); }
  } hold{connection};

  std::vector<sti::StiDeviceInfo> devices;
  sti::StiDevicePtr device;
  std::string openedName;
  if (connection->GetDeviceList(devices) == kOk) {
    // The first device that matches and can be created wins; one that matches but cannot be
    // created does not end the search.
    for (const auto& info : devices) {
      std::string accepted;
      if (!MatchAcceptedName(info.friendlyName, accepted)) continue;
      std::unique_ptr<sti::StillImageDevice> created;
      if (connection->CreateDevice(Cut(info.internalName), sti::StillImage::kModeStatusAndData, created) == kOk &&
          created) {
        device = std::make_shared<sti::StiDevice>(*connection, std::move(created));
        openedName = accepted;
        break;
      }
    }
  }
  if (!device) {
    Close();
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    if (device_) return true;  // another thread opened meanwhile; ours is released on return
    device_ = device;
    openedName_ = openedName;
  }

  if (device->Connection().LockDevice(device->Device(), kLockTimeoutMs) != kOk) {
    Close();
    return false;
  }
  locked_ = true;
  // The driver's mode word; what its values mean is the driver's business, only 1 asks to be
  // confirmed by writing 1 back.
  uint32_t mode = 0;
  if (ReadValue(*device, stiwire::kEscapeReadMode, mode) != kOk) mode = 2;
  modeFlag_ = mode == 1;
  if (mode == 1 && WriteValue(*device, stiwire::kEscapeWriteMode, 1) != kOk) {
    Close();
    return false;
  }
  return true;
}

void CSTIIF::Close() {
  sti::StiDevicePtr device;
  {
    std::lock_guard lock(mutex_);
    device.swap(device_);
  }
  if (device) {
    if (locked_) device->Connection().UnlockDevice(device->Device());
    locked_ = false;
    // The device is released (on the worker) when the last command using it is done.
    device.reset();
  }
  CloseConnection();
}

void CSTIIF::Reset() {
  Close();
  Open();
}

bool CSTIIF::IsDevicePresent() {
  if (!OpenConnection()) return false;
  sti::StiConnection* connection;
  {
    std::lock_guard lock(mutex_);
    if (device_) return true;
    connection = connection_;
  }
  std::vector<sti::StiDeviceInfo> devices;
  if (connection->GetDeviceList(devices) != kOk) {
    Close();
    return false;
  }
  std::string accepted;
  return std::any_of(devices.begin(), devices.end(),
                     [&](const sti::StiDeviceInfo& info) { return MatchAcceptedName(info.friendlyName, accepted); });
}

uint32_t CSTIIF::GetDriverValue() {
  sti::StiDevicePtr device = CurrentDevice();
  uint32_t value = 0;
  if (!device || ReadValue(*device, stiwire::kEscapeReadValue, value) != kOk) return 0;
  return value;
}

uint32_t CSTIIF::ReadValue(sti::StiDevice& device, uint32_t code, uint32_t& value) {
  auto& connection = device.Connection();
  if (sti::GetPassThroughLayout() == sti::PassThroughLayout::Native)
    return connection.Escape(device.Device(), code, &value, 0, nullptr, 0, nullptr);
  uint8_t out[4] = {};
  uint32_t returned = 0;
  const uint32_t result = connection.Escape(device.Device(), code, nullptr, 0, out, sizeof(out), &returned);
  if (result != kOk) return result;
  if (returned < sizeof(out)) return stiwire::kGeneralFailure;
  value = Le32(out);
  return kOk;
}

uint32_t CSTIIF::WriteValue(sti::StiDevice& device, uint32_t code, uint32_t value) {
  auto& connection = device.Connection();
  if (sti::GetPassThroughLayout() == sti::PassThroughLayout::Native) {
    // Code 3 takes the value itself in place of the input pointer, the others its address.
    void* in = code == stiwire::kEscapeWriteMode ? reinterpret_cast<void*>(static_cast<uintptr_t>(value)) : &value;
    return connection.Escape(device.Device(), code, in, 0, nullptr, 0, nullptr);
  }
  uint8_t in[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                   static_cast<uint8_t>(value >> 24)};
  uint32_t returned = 0;
  return connection.Escape(device.Device(), code, in, sizeof(in), nullptr, 0, &returned);
}

int32_t CSTIIF::ReadData(const CCDB& block, uint8_t* data, size_t length) {
  return Execute(pt::kDataIn, block, data, length);
}

int32_t CSTIIF::WriteData(const CCDB& block, const uint8_t* data, size_t length) {
  // Only read from: the record copies it (by value) or the driver reads it (native).
  return Execute(pt::kDataOut, block, const_cast<uint8_t*>(data), length);
}

int32_t CSTIIF::NoData(const CCDB& block) { return Execute(pt::kNoData, block, nullptr, 0); }

int32_t CSTIIF::Execute(uint32_t direction, const CCDB& block, uint8_t* data, size_t length) {
  if (length > UINT32_MAX - pt::kStatusBlockSize - 4 || (length > 0 && !data))
    throw std::invalid_argument("pass-through data buffer");
  sti::StiDevicePtr device = CurrentDevice();
  // No device to talk to fails like a command whose driver could not be reached.
  if (!device) throw CCmdError(kNoSense.data(), kNoSense.size());
  std::lock_guard command(g_commandMutex);
  auto& sense = device->SenseArea();
  const int32_t result = PassThrough(*device, direction, block.Bytes(), data, static_cast<uint32_t>(length),
                                     sense.data());
  if (result < 0) throw CCmdError(sense.data(), kSenseLength);
  return result;
}

int32_t CSTIIF::PassThrough(sti::StiDevice& device, uint32_t direction, std::span<const uint8_t> cdb,
                            uint8_t* data, uint32_t length, uint8_t* senseArea) {
  auto& connection = device.Connection();
  std::array<uint8_t, pt::kStatusBlockSize> status{};
  if (sti::GetPassThroughLayout() == sti::PassThroughLayout::Native) {
    auto& space = sti::StiAddressSpace::Instance();
    auto statusMapping = space.Map(status.data(), status.size());
    std::optional<sti::StiAddressSpace::Mapping> dataMapping;
    if (direction != pt::kNoData && length > 0) dataMapping.emplace(space.Map(data, length));
    auto record = StiPassThroughRecord::BuildNative(direction, cdb, length, dataMapping ? dataMapping->Address() : 0,
                                                    statusMapping.Address());
    connection.Escape(device.Device(), stiwire::kEscapePassThrough, record.data(), 0, nullptr, 0, nullptr);
  } else {
    auto record = StiPassThroughRecord::BuildByValue(direction, cdb, data, length);
    auto output = StiPassThroughRecord::NewOutputBuffer(direction, length);
    uint32_t returned = 0;
    connection.Escape(device.Device(), stiwire::kEscapePassThrough, record.data(),
                      static_cast<uint32_t>(record.size()), output.data(), static_cast<uint32_t>(output.size()),
                      &returned);
    std::copy_n(output.begin(), pt::kStatusBlockSize, status.begin());
    if (direction == pt::kDataIn && length > 0)
      std::copy_n(output.begin() + pt::kStatusBlockSize, length, data);
  }
  // The escape's own result is not looked at: a call that failed leaves the zeroed status,
  // which reads as a failed command.
  if (Le32(status.data()) == pt::kStatusGood) return 0;
  if (g_senseRequestRunning.load() || !senseArea) return 0;

  g_senseRequestRunning.store(true);
  struct ClearFlag {
    ~ClearFlag() { g_senseRequestRunning.store(false); }
  } clearFlag;
  std::fill_n(senseArea, sti::StiDevice::kSenseAreaSize, 0);
  PassThrough(device, pt::kDataIn, kRequestSense, senseArea, kSenseLength, senseArea);
  return kFailed;
}
