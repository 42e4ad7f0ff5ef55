/*
 * Sends SCSI commands to a SCSI generic device through SG_IO and finds that device by name. Open()
 * rebuilds the bus map and walks adapters and targets 0 to 6. At each position it sends TEST UNIT
 * READY and INQUIRY and keeps the first device whose identification matches an accepted name. For
 * every command, Send() fills an 80-byte request image, which Execute() turns into a CCmdError on
 * failure. The busy_ mutex serialises Open, Close, Reset and every command. Send copies adapter_
 * and target_ into the image, so both must be set before it runs.
 */
#include "device/CScsi.h"

#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "device/CCmdError.h"
#include "platform/aspi/LinuxSgDeviceAccess.h"

namespace {
constexpr uint8_t kTestUnitReady[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
constexpr size_t kInquiryLength = 36;
// INQUIRY bytes from offset 8 onward hold vendor, product and revision; accepted names are
// compared against the bytes from here.
constexpr size_t kIdentificationOffset = 8;
constexpr size_t kMaxCdbLength = 16;
// Upper bound on the scan of accepted names; the scan stops earlier at the first empty name.
constexpr size_t kMaxAcceptedNames = 1024;
// The driver status bit that only says sense data came back.
constexpr unsigned kDriverSense = 0x08;

// Little-endian store: 24h becomes the bytes 24 00 00 00.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

CScsi::CScsi(std::shared_ptr<aspi::SgDeviceAccess> access) : access_(std::move(access)) {
  if (!access_) access_ = std::make_shared<aspi::LinuxSgDeviceAccess>();
}

CScsi::~CScsi() { Close(); }

bool CScsi::Matches(const uint8_t* inquiry, size_t length) {
  const std::string prefix = kNamePrefix;
  // Only names with the "ASPI\" prefix count, and a name that is just the prefix compares zero
  // bytes and so matches any device. Example: "ASPI\AB" matches when INQUIRY bytes 8 and 9 are 'A'
  // and 'B'.
  for (size_t i = 0; i < kMaxAcceptedNames; ++i) {
    const std::string accepted = GetDeviceName(i);
    if (accepted.empty()) break;
    if (accepted.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = accepted.substr(prefix.size());
    if (rest.size() > length - kIdentificationOffset) continue;  // longer than the identification
    if (std::memcmp(inquiry + kIdentificationOffset, rest.data(), rest.size()) == 0) {
      openedName_ = accepted;
      return true;
    }
  }
  return false;
}

bool CScsi::Open() {
  // An open transport is kept as it is; otherwise Close() clears any leftover position and map
  // before the bus is walked again.
  if (fd_ >= 0) return true;
  Close();
  bus_ = aspi::SgBusMap::Build(*access_);
  if (bus_.Positions().empty()) return false;  // no SCSI generic device: nothing to search
  std::lock_guard busy(busy_);

  for (int adapter = 0; adapter <= kLastAdapter; ++adapter) {
    for (int target = 0; target <= kLastTarget; ++target) {
      const std::string path = bus_.PathAt(adapter, target);
      if (path.empty()) continue;
      const int fd = access_->Open(path);
      if (fd < 0) continue;
      std::array<uint8_t, kImageSize> image{};
      // Send() copies adapter_ and target_ into the request image, so they are set before each
      // probe.
      adapter_ = adapter;
      target_ = target;
      // TEST UNIT READY first: it clears a pending unit attention; its result does not matter.
      Send(fd, kFlagDataIn, CCDB(kTestUnitReady), nullptr, 0, image);
      uint8_t inquiry[kInquiryLength] = {};
      if (Send(fd, kFlagDataIn, CCDB(kInquiry), inquiry, sizeof inquiry, image) && Matches(inquiry, sizeof inquiry)) {
        fd_ = fd;
        return true;
      }
      // A device that failed INQUIRY or matched no name is released before the next position is
      // tried.
      access_->Close(fd);
    }
  }
  // With no match the position is cleared, so GetAdapter() and GetTarget() report -1.
  adapter_ = target_ = -1;
  bus_ = {};
  return false;
}

void CScsi::Close() {
  std::lock_guard busy(busy_);
  if (fd_ >= 0) access_->Close(fd_);
  fd_ = -1;
  adapter_ = target_ = -1;
  bus_ = {};
}

// Runs with busy_ held (from Reset). fd_ ends at -1 when the position has no path or the open
// fails, and later commands then fail with status 82h.
void CScsi::OpenPosition() {
  const std::string path = bus_.PathAt(adapter_, target_);
  const int fd = path.empty() ? -1 : access_->Open(path);
  fd_ = fd >= 0 ? fd : -1;
}

void CScsi::Reset() {
  std::lock_guard busy(busy_);
  if (fd_ >= 0) access_->Close(fd_);
  fd_ = -1;
  // The map is rebuilt, but no INQUIRY is sent again: the device now at the kept position is used
  // as it is.
  bus_ = aspi::SgBusMap::Build(*access_);
  if (adapter_ >= 0 && target_ >= 0) OpenPosition();
}

int32_t CScsi::ReadData(const CCDB& block, uint8_t* data, size_t length) {
  return Execute(kFlagDataIn, block, data, length);
}

int32_t CScsi::WriteData(const CCDB& block, const uint8_t* data, size_t length) {
  // SG_IO only reads a data-out buffer.
  return Execute(kFlagDataOut, block, const_cast<uint8_t*>(data), length);
}

// The direction flag does not matter here, because Send() picks SG_DXFER_NONE for length 0.
int32_t CScsi::NoData(const CCDB& block) { return Execute(kFlagDataIn, block, nullptr, 0); }

int32_t CScsi::Execute(uint8_t direction, const CCDB& block, uint8_t* data, size_t length) {
  // This check runs before the lock. A closed transport (fd_ -1) does not throw here; it becomes a
  // CCmdError with status 82h from Send().
  if (length > 0 && !data) throw std::invalid_argument("SCSI data buffer");
  std::array<uint8_t, kImageSize> image{};
  std::lock_guard busy(busy_);
  // Success returns 1 and every failure throws, so callers never see any other return value.
  if (Send(fd_, direction, block, data, length, image)) return 1;
  throw CCmdError(std::span<const uint8_t, kImageSize>(image));
}

bool CScsi::Send(int fd, uint8_t direction, const CCDB& block, uint8_t* data, size_t length,
                 std::array<uint8_t, kImageSize>& image) {
  // Image layout: 0 command, 1 status, 2 adapter, 3 flags, 8 target, 12–15 data length
  // little-endian, 20 sense length, 21 CDB length, 22 host status, 48 CDB, 64 sense. The CDB is
  // copied before the checks, so a refused command still shows in the error.
  image.fill(0);
  image[0] = kCommandExecute;
  image[2] = static_cast<uint8_t>(adapter_);
  image[3] = direction | kFlagEventNotify;
  image[8] = static_cast<uint8_t>(target_);
  PutLe32(&image[12], static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX)));
  image[20] = kSenseLength;
  const size_t cdbLength = std::min(block.GetSize(), kMaxCdbLength);
  image[21] = static_cast<uint8_t>(cdbLength);
  std::copy_n(block.GetData(), cdbLength, &image[48]);

  // An empty CDB, a CDB over 16 bytes or a transfer over 32 bits never reaches the kernel.
  if (fd < 0 || block.GetSize() == 0 || block.GetSize() > kMaxCdbLength || length > UINT32_MAX) {
    image[1] = kStatusNoDevice;
    return false;
  }
  uint8_t cdb[kMaxCdbLength];
  std::copy_n(block.GetData(), cdbLength, cdb);
  uint8_t sense[32] = {};
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = length == 0 ? SG_DXFER_NONE : direction == kFlagDataOut ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
  io.cmd_len = static_cast<unsigned char>(cdbLength);
  io.cmdp = cdb;
  io.dxfer_len = static_cast<unsigned>(length);
  io.dxferp = length ? data : nullptr;
  io.mx_sb_len = sizeof sense;
  io.sbp = sense;
  io.timeout = kCommandTimeoutMs;

  if (access_->Ioctl(fd, SG_IO, &io) != 0) {
    image[1] = kStatusNoDevice;
    return false;
  }
  // At most 14 sense bytes fit the image (offsets 64 to 77), whatever the device wrote.
  const size_t senseBytes = std::min<size_t>({io.sb_len_wr, sizeof sense, kSenseLength});
  std::copy_n(sense, senseBytes, &image[64]);
  // Host status is what the adapter reports (selection timeout, bus reset, command timeout...).
  image[22] = static_cast<uint8_t>(std::min<unsigned>(io.host_status, 0xFF));
  // Example: driver_status 08h alone is no failure, but with masked_status 01h (CHECK CONDITION)
  // the command still fails on the SCSI status.
  const bool driverFailed = (io.driver_status & ~kDriverSense) != 0;
  // CHECK CONDITION (and BUSY, RESERVATION CONFLICT, ...) show in the SCSI status.
  const bool good = io.host_status == 0 && !driverFailed && io.masked_status == 0;
  if (!good) {
    image[1] = kStatusError;
    // A driver failure (timeout, abort) with a clean host status must not read as success.
    if (image[22] == 0 && driverFailed) image[22] = static_cast<uint8_t>(io.driver_status);
    return false;
  }
  image[1] = kStatusCompleted;
  // A device that sent less than asked for without saying so: the rest of the buffer would be
  // whatever it held before, so it is cleared.
  if (direction == kFlagDataIn && length > 0 && io.resid > 0) {
    // Example: length 36 with resid 4 zeroes bytes 32 to 35; resid is capped at length.
    const size_t missing = std::min<size_t>(static_cast<size_t>(io.resid), length);
    std::fill_n(data + (length - missing), missing, 0);
  }
  return true;
}
