/*
 * Tests CScsi against FakeSgAccess, a fake of the SCSI generic device layer that answers the three
 * ioctls CScsi issues. The fake records each SG_IO's device path, operation code and a copy of its
 * header, counts open descriptors, and measures how many SG_IO calls overlap. INQUIRY answers are
 * built from each FakeSgDevice's identification text, while other non-zero operation codes go to
 * that device's handler. BusWithScanner builds three devices on two hosts, one of them with a
 * failing inquiry. The tests check the probe order, name matching, the error image, header fields,
 * short reads, serialisation across threads and Reset.
 */
#include <gtest/gtest.h>
#include <scsi/sg.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "TransportTestSupport.h"
#include "device/CCDB.h"
#include "device/CCmdError.h"
#include "device/CScsi.h"

using namespace transport_test;

namespace {

constexpr uint8_t kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
// kRead10[8] is 0x40; CommandResults expects it at error image byte 56, eight bytes after the
// operation code at byte 48.
constexpr uint8_t kRead10[10] = {0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00};
constexpr uint8_t kWrite6[6] = {0x15, 0x10, 0x00, 0x00, 0x08, 0x00};
constexpr uint8_t kTestUnitReady[6] = {};

// What the kernel does with one SG_IO: fill in the header's results (and data).
using SgHandler = std::function<int(sg_io_hdr_t&)>;

// Description of one device node; host, channel, id and lun are what SG_GET_SCSI_ID reports.
struct FakeSgDevice {
  int host = 0, channel = 0, id = 0, lun = 0;
  int version = 30536;
  std::string identification;  // INQUIRY bytes 8-35
  // When set, the INQUIRY returns masked_status 0x01 and no data, so the scan has to skip this
  // device.
  bool inquiryFails = false;
  SgHandler handler;  // every other command; default: good
};

// Fake of the kernel side of /dev/sg*: descriptors are plain integers mapped to device paths, and
// every SG_IO is logged before it is answered.
class FakeSgAccess : public aspi::SgDeviceAccess {
public:
  // A std::map, so ListDevices returns paths in sorted order; that order fixes the probe sequence
  // sg0, sg1, sg2 the tests expect.
  std::map<std::string, FakeSgDevice> devices;
  std::vector<std::pair<std::string, uint8_t>> sent;  // device path, operation code
  // Headers as CScsi handed them in, captured before the fake writes any results.
  std::vector<sg_io_hdr_t> headers;
  int openFds = 0;
  // active counts SG_IO calls in progress; maxActive keeps the highest value seen, which
  // BusyFlagSerialisesThreads expects to be 1.
  std::atomic<int> active{0};
  std::atomic<int> maxActive{0};

  std::vector<std::string> ListDevices() override {
    std::vector<std::string> paths;
    for (auto& [path, device] : devices) paths.push_back(path);
    return paths;
  }
  // Unknown paths fail with -ENOENT; descriptors start at 100 and are never reused, so a stale fd
  // cannot hit a newer device.
  int Open(const std::string& path) override {
    if (!devices.count(path)) return -ENOENT;
    ++openFds;
    fds_[nextFd_] = path;
    return nextFd_++;
  }
  // ASSERT_TRUE returns from this void function on failure, so a double close fails the test
  // without touching the counters.
  void Close(int fd) override {
    ASSERT_TRUE(fds_.count(fd)) << "closing an fd that is not open";
    fds_.erase(fd);
    --openFds;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    auto it = fds_.find(fd);
    // Descriptors that are not open get -EBADF, just as the kernel answers.
    if (it == fds_.end()) return -EBADF;
    FakeSgDevice& device = devices[it->second];
    if (request == SG_GET_VERSION_NUM) {
      *static_cast<int*>(argument) = device.version;
      return 0;
    }
    if (request == SG_GET_SCSI_ID) {
      auto* id = static_cast<sg_scsi_id*>(argument);
      *id = {};
      id->host_no = device.host;
      id->channel = device.channel;
      id->scsi_id = device.id;
      id->lun = device.lun;
      return 0;
    }
    // Any request other than the three handled here fails with -EINVAL.
    if (request != SG_IO) return -EINVAL;
    const int now = ++active;
    int seen = maxActive.load();
    // compare_exchange_weak reloads seen on failure, so the loop ends once maxActive is at least
    // now, even when several threads race.
    while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {
    }
    // Yielding while counted as active widens the window in which a second, unserialised SG_IO
    // would be caught overlapping.
    std::this_thread::yield();
    auto& io = *static_cast<sg_io_hdr_t*>(argument);
    const uint8_t op = io.cmdp[0];
    {
      // sent and headers are shared by the four threads in BusyFlagSerialisesThreads, so they are
      // appended only under the mutex.
      std::lock_guard lock(mutex_);
      sent.emplace_back(it->second, op);
      headers.push_back(io);
    }
    int result = 0;
    if (op == 0x12) {
      if (device.inquiryFails) {
        io.masked_status = 0x01;  // CHECK CONDITION
      } else {
        auto* data = static_cast<uint8_t*>(io.dxferp);
        // The whole buffer is zeroed first, then at most 28 identification bytes go to offsets 8
        // to 35; a 28-character text fills exactly 8 to 35.
        std::memset(data, 0, io.dxfer_len);
        std::memcpy(data + 8, device.identification.data(), std::min<size_t>(device.identification.size(), 28));
      }
    } else if (op != 0x00 && device.handler) {
      result = device.handler(io);
    }
    // The handler's return value becomes the ioctl result, so a handler can simulate -ENODEV.
    --active;
    return result;
  }

private:
  std::mutex mutex_;
  std::map<int, std::string> fds_;
  int nextFd_ = 100;
};

// Hosts 2 and 7 give two adapters; sg1 sits on host 2 target 3 with a failing inquiry, and only
// sg2's identification starts with the scanner name.
std::shared_ptr<FakeSgAccess> BusWithScanner() {
  auto access = std::make_shared<FakeSgAccess>();
  access->devices["/dev/sg0"] = {2, 0, 0, 0, 30536, "ATA     DISK            1.0 ", false, {}};
  access->devices["/dev/sg1"] = {2, 0, 3, 0, 30536, "", true, {}};
  access->devices["/dev/sg2"] = {7, 0, 0, 0, 30536, "OSTRA   KX-M410         0103", false, {}};
  return access;
}

}  // namespace

// With no devices to list, Open must fail without sending a command, and the adapter and driver
// value stay at -1 and 0xFFFF.
TEST(CScsi, WithoutScsiGenericDevicesOpenFailsAtOnce) {
  auto access = std::make_shared<FakeSgAccess>();
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  EXPECT_FALSE(scsi.Open());
  EXPECT_TRUE(access->sent.empty());
  EXPECT_EQ(scsi.GetAdapter(), -1);
  EXPECT_EQ(scsi.GetDriverValue(), 0xFFFFu);
}

// Each device gets TEST UNIT READY then INQUIRY in path order; the STI name in the list matches
// nothing, and the ASPI name matches sg2.
TEST(CScsi, WalksAdaptersAndTargetsAndSkipsFailingInquiries) {
  auto access = BusWithScanner();
  CScsi scsi(access);
  AcceptNames(scsi, {"STI\\OSTRA KX-M410 USB", "ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  EXPECT_EQ(scsi.GetOpenedDeviceName(), "ASPI\\OSTRA   KX-M410");
  // Host 2 became adapter 0 (two targets), host 7 adapter 1.
  EXPECT_EQ(scsi.GetAdapterCount(), 2);
  EXPECT_EQ(scsi.GetAdapter(), 1);
  EXPECT_EQ(scsi.GetTarget(), 0);
  const std::vector<std::pair<std::string, uint8_t>> expected = {
      {"/dev/sg0", 0x00}, {"/dev/sg0", 0x12}, {"/dev/sg1", 0x00},
      {"/dev/sg1", 0x12}, {"/dev/sg2", 0x00}, {"/dev/sg2", 0x12}};
  EXPECT_EQ(access->sent, expected);
  EXPECT_EQ(access->openFds, 1);  // only the accepted device stays open
  // Close has to release the kept descriptor and set the adapter and target back to -1.
  scsi.Close();
  EXPECT_EQ(access->openFds, 0);
  EXPECT_EQ(scsi.GetAdapter(), -1);
  EXPECT_EQ(scsi.GetTarget(), -1);
}

// The accepted name matches a leading part of the identification, case-sensitively; a name longer
// than the identification must not match.
TEST(CScsi, NamesThatDoNotMatchTheIdentification) {
  const std::vector<std::string> names[] = {
      {"STI\\OSTRA KX-M410 USB"},                          // not an ASPI name
      {"ASPI\\ostra   kx-m410"},                           // case matters
      {"ASPI\\OSTRA   KX-M410         0103 and much more"},  // longer than the identification
  };
  for (const auto& list : names) {
    auto access = BusWithScanner();
    CScsi scsi(access);
    AcceptNames(scsi, list);
    EXPECT_FALSE(scsi.Open()) << list[0];
    // Zero open descriptors proves every probed device was closed again, even when nothing was
    // accepted.
    EXPECT_EQ(access->openFds, 0);
  }
}

// Every failing command has to throw a CCmdError whose 80-byte image holds the status, the host
// status, the sense key and a description of the failed command.
TEST(CScsi, CommandResults) {
  struct Case {
    const char* name;
    SgHandler handler;
    bool succeeds;
    uint8_t status;      // request image byte 1
    uint8_t hostStatus;  // request image byte 22
    uint8_t senseKey;
  };
  const Case cases[] = {
      {"good", [](sg_io_hdr_t&) { return 0; }, true, 0, 0, 0},
      {"check condition",
       [](sg_io_hdr_t& io) {
         io.masked_status = 0x01;
         // Byte 2 of this sense data is 0x03, which the case expects back as sense key 3.
         const uint8_t sense[18] = {0x70, 0, 0x03, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x80, 0x02};
         std::memcpy(io.sbp, sense, sizeof sense);
         io.sb_len_wr = sizeof sense;
         return 0;
       },
       false, 4, 0, 3},
      {"selection timeout on the bus",
       [](sg_io_hdr_t& io) {
         // The host status 0x01 is expected unchanged at image byte 22.
         io.host_status = 0x01;
         return 0;
       },
       false, 4, 0x01, 0},
      {"command timed out in the driver",
       [](sg_io_hdr_t& io) {
         // The driver status 0x06 is also expected at image byte 22, the same byte the host status
         // uses.
         io.driver_status = 0x06;
         return 0;
       },
       false, 4, 0x06, 0},
      {"device busy",
       [](sg_io_hdr_t& io) {
         io.masked_status = 0x04;
         return 0;
       },
       false, 4, 0, 0},
      {"device unplugged", [](sg_io_hdr_t&) { return -ENODEV; }, false, CScsi::kStatusNoDevice, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto access = BusWithScanner();
    access->devices["/dev/sg2"].handler = c.handler;
    CScsi scsi(access);
    AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
    ASSERT_TRUE(scsi.Open());
    // This 64-byte buffer is what image byte 12 is expected to report as the data length.
    CByteArray data(64);
    if (c.succeeds) {
      EXPECT_GT(scsi.ReadData(CCDB(kRead10), data), 0);
      continue;
    }
    try {
      scsi.ReadData(CCDB(kRead10), data);
      ADD_FAILURE() << "no error";
    } catch (const CCmdError& error) {
      ASSERT_EQ(error.GetSize(), 80u);
      EXPECT_EQ(error.GetRequestStatus(), c.status);
      EXPECT_EQ(error.Get8(22), c.hostStatus);
      EXPECT_EQ(error.GetSenseKey(), c.senseKey);
      // The image describes the command that failed.
      EXPECT_EQ(error.Get8(0), 2);
      EXPECT_EQ(error.Get8(2), 1);     // adapter
      EXPECT_EQ(error.Get8(3), 0x48);  // data in, event notification
      EXPECT_EQ(error.Get8(8), 0);     // target
      EXPECT_EQ(error.Get8(12), 64);   // data length, little-endian
      EXPECT_EQ(error.Get8(20), 14);
      EXPECT_EQ(error.Get8(21), 10);
      // 0x28 at byte 48 and 0x40 at byte 56 are kRead10[0] and kRead10[8], so the CDB is expected
      // to be copied in starting at byte 48.
      EXPECT_EQ(error.Get8(48), 0x28);
      EXPECT_EQ(error.Get8(56), 0x40);
    }
  }
}

// The sense bytes the device returns here must become the message text, not just a sense key.
TEST(CScsi, CheckConditionGivesTheDecodedSenseText) {
  auto access = BusWithScanner();
  access->devices["/dev/sg2"].handler = [](sg_io_hdr_t& io) {
    io.masked_status = 0x01;
    const uint8_t sense[14] = {0x70, 0, 0x03, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0x80, 0x01};
    std::memcpy(io.sbp, sense, sizeof sense);
    io.sb_len_wr = sizeof sense;
    return 0;
  };
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  try {
    scsi.NoData(CCDB(kWrite6));
    ADD_FAILURE() << "no error";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "Scanner cover is open.");
  }
}

// Checks the sg_io_hdr_t each of the three transfer kinds hands to the kernel; the headers from
// Open's probing are cleared first.
TEST(CScsi, HeaderHandedToTheKernel) {
  auto access = BusWithScanner();
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  access->headers.clear();
  CByteArray in(64), out(8);
  scsi.ReadData(CCDB(kRead10), in);
  scsi.WriteData(CCDB(kWrite6), out);
  scsi.NoData(CCDB(kWrite6));
  ASSERT_EQ(access->headers.size(), 3u);
  const int directions[] = {SG_DXFER_FROM_DEV, SG_DXFER_TO_DEV, SG_DXFER_NONE};
  const unsigned lengths[] = {64, 8, 0};
  // cmd_len follows the CDB array size: kRead10 has 10 bytes and kWrite6 has 6.
  const unsigned cdbLengths[] = {10, 6, 6};
  for (size_t i = 0; i < 3; ++i) {
    const sg_io_hdr_t& io = access->headers[i];
    EXPECT_EQ(io.interface_id, 'S');
    EXPECT_EQ(io.dxfer_direction, directions[i]);
    EXPECT_EQ(io.dxfer_len, lengths[i]);
    EXPECT_EQ(io.cmd_len, cdbLengths[i]);
    EXPECT_GE(io.mx_sb_len, 14);
    EXPECT_GT(io.timeout, 0u);  // a silent device must not hang the tool
  }
}

// The handler fills only 48 of the 64 bytes and reports resid 16; the buffer is prefilled with
// 0xEE so that leftover bytes would show.
TEST(CScsi, ShortReadWithoutErrorClearsWhatWasNotSent) {
  auto access = BusWithScanner();
  access->devices["/dev/sg2"].handler = [](sg_io_hdr_t& io) {
    std::memset(io.dxferp, 0xAB, io.dxfer_len - 16);
    io.resid = 16;
    return 0;
  };
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  CByteArray data(64);
  data.Vector().assign(64, 0xEE);
  EXPECT_GT(scsi.ReadData(CCDB(kRead10), data), 0);
  // Bytes 0 to 47 carry the device data and bytes 48 to 63 must be zero, not the 0xEE they held
  // before.
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(data[i], i < 48 ? 0xAB : 0x00) << i;
}

// A command without a prior Open must throw "Unknown error." and never reach the ioctl layer.
TEST(CScsi, ClosedTransportFailsCommands) {
  auto access = BusWithScanner();
  CScsi scsi(access);
  CByteArray data(8);
  try {
    scsi.ReadData(CCDB(kRead10), data);
    ADD_FAILURE() << "no error";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "Unknown error.");
  }
  EXPECT_TRUE(access->sent.empty());
}

// Four threads with 50 reads each give 200 SG_IO calls; maxActive 1 shows that no two were in the
// kernel at once.
TEST(CScsi, BusyFlagSerialisesThreads) {
  auto access = BusWithScanner();
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  access->sent.clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        CByteArray data(64);
        scsi.ReadData(CCDB(kRead10), data);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(access->maxActive, 1);
  EXPECT_EQ(access->sent.size(), 200u);
}

// After Reset the same single descriptor stays open, the adapter stays 1, and the next command
// still goes to /dev/sg2.
TEST(CScsi, ResetLooksAtTheBusAgainAndKeepsThePosition) {
  auto access = BusWithScanner();
  CScsi scsi(access);
  AcceptNames(scsi, {"ASPI\\OSTRA   KX-M410"});
  ASSERT_TRUE(scsi.Open());
  scsi.Reset();
  EXPECT_EQ(access->openFds, 1);
  EXPECT_EQ(scsi.GetAdapter(), 1);
  access->sent.clear();
  CByteArray data(8);
  scsi.ReadData(CCDB(kRead10), data);
  ASSERT_EQ(access->sent.size(), 1u);
  EXPECT_EQ(access->sent[0].first, "/dev/sg2");
}
