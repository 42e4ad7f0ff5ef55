// End-to-end tests of the m410sim daemon: the real binary on real sockets.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "StiWireProtocol.h"
#include "sime2e/SimDaemonFixture.h"
#include "sime2e/WireTestClient.h"

namespace sime2e {
namespace {

using nlohmann::json;

const std::vector<uint8_t> kInquiry36{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
const std::vector<uint8_t> kRequestSense{0x03, 0x00, 0x00, 0x00, 0x0E, 0x00};
const std::vector<uint8_t> kReadSensorStatus{0xFF, 0x00, 0x52, 0, 0, 0, 0, 0, 0x08, 0};
const std::vector<uint8_t> kBootRestart{0xFF, 0x00, 0x65, 0, 0, 0, 0, 0, 0, 0};

// It returns an empty string when the data is too short, so the comparison fails instead of
// reading past the end.
std::string Text(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  if (bytes.size() < from + count) return {};
  return std::string(bytes.begin() + from, bytes.begin() + from + count);
}

using SimDaemonTest = SimDaemonFixture;

TEST_F(SimDaemonTest, IdentifiesAndAnswersInquiryThroughThePassThroughEscape) {
  auto daemon = Start();
  WireTestClient client(Socket());
  WireIdentity id = client.Identify();
  EXPECT_EQ(id.result, stiwire::kOk);
  EXPECT_EQ(id.friendlyName, "OSTRA KX-M410 USB");
  EXPECT_FALSE(id.internalName.empty());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);

  PassThroughResult inquiry = client.PassThrough(kInquiry36, 36);
  EXPECT_EQ(inquiry.escapeResult, stiwire::kOk);
  // The escape result and the command status are separate: status 1 means the command itself
  // succeeded.
  ASSERT_EQ(inquiry.status, 1u);
  ASSERT_EQ(inquiry.data.size(), 36u);
  // The identification text sits at offsets 8 and 16, padded with spaces to the full length of
  // each field.
  EXPECT_EQ(Text(inquiry.data, 8, 8), "OSTRA   ");
  EXPECT_EQ(Text(inquiry.data, 16, 16), "KX-M410         ");
  EXPECT_EQ(client.Unlock(), stiwire::kOk);
}

uint32_t SensorWord(WireTestClient& client) {
  PassThroughResult status = client.PassThrough(kReadSensorStatus, 8);
  EXPECT_EQ(status.status, 1u);
  // It returns 0 for short data, so any check of set bits fails rather than reading out of range.
  // The first four bytes are put together most significant first.
  if (status.data.size() < 4) return 0;
  return (uint32_t(status.data[0]) << 24) | (status.data[1] << 16) | (status.data[2] << 8) |
         status.data[3];
}

TEST_F(SimDaemonTest, ControlChangesAreSeenThroughCommands) {
  // These three bits start clear. Each one is set by its own m410sim subcommand, and the same
  // subcommands clear them again.
  constexpr uint32_t kStartKey = 1u << 31, kCoverOpen = 1u << 26, kTrayPaper = 1u << 24;
  auto daemon = Start();
  WireTestClient client(Socket());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  ASSERT_EQ(SensorWord(client) & (kStartKey | kCoverOpen | kTrayPaper), 0u);

  for (const std::vector<std::string>& change : std::vector<std::vector<std::string>>{
           {"paper", "--socket", Socket(), "--load", "2"},
           {"cover", "--socket", Socket(), "open"},
           {"key", "--socket", Socket(), "start"}}) {
    RunResult r = RunSim(change);
    ASSERT_EQ(r.exitCode, 0) << change[0] << ": " << r.err;
  }
  // The client's connection and lock stay open the whole time, so the control changes are seen by
  // a session that is already running.
  EXPECT_EQ(SensorWord(client) & (kStartKey | kCoverOpen | kTrayPaper),
            kStartKey | kCoverOpen | kTrayPaper);

  ASSERT_EQ(RunSim({"paper", "--socket", Socket(), "--remove"}).exitCode, 0);
  ASSERT_EQ(RunSim({"cover", "--socket", Socket(), "close"}).exitCode, 0);
  ASSERT_EQ(RunSim({"key", "--socket", Socket(), "start", "--release"}).exitCode, 0);
  EXPECT_EQ(SensorWord(client) & (kStartKey | kCoverOpen | kTrayPaper), 0u);
}

TEST_F(SimDaemonTest, InjectedSenseFailsTheCommandAndIsFetchedWithRequestSense) {
  auto daemon = Start();
  WireTestClient client(Socket());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  // The fault is armed for opcode 0x12 only, with sense key 2, ASC 0x3A and ASCQ 1. The REQUEST
  // SENSE reply is checked in the low nibble of byte 2 and in bytes 12 and 13.
  RunResult armed = RunSim({"fault", "--socket", Socket(), "sense", "--opcode", "0x12",
                                "--sense-key", "2", "--asc", "0x3A", "--ascq", "1"});
  ASSERT_EQ(armed.exitCode, 0) << armed.err;

  PassThroughResult failed = client.PassThrough(kInquiry36, 36);
  EXPECT_EQ(failed.escapeResult, stiwire::kOk);  // the escape worked, the command did not
  EXPECT_EQ(failed.status, 0u);
  PassThroughResult sense = client.PassThrough(kRequestSense, 14);
  ASSERT_EQ(sense.status, 1u);
  ASSERT_EQ(sense.data.size(), 14u);
  EXPECT_EQ(sense.data[2] & 0x0F, 2);
  EXPECT_EQ(sense.data[12], 0x3A);
  EXPECT_EQ(sense.data[13], 0x01);
  // Armed for one command: the next INQUIRY works again.
  EXPECT_EQ(client.PassThrough(kInquiry36, 36).status, 1u);

  // Armed until cleared, then cleared.
  ASSERT_EQ(RunSim({"fault", "--socket", Socket(), "hardware", "--count", "0"}).exitCode, 0);
  // With --count 0 the fault stays armed, so two INQUIRYs in a row both fail until --clear is
  // given.
  EXPECT_EQ(client.PassThrough(kInquiry36, 36).status, 0u);
  EXPECT_EQ(client.PassThrough(kInquiry36, 36).status, 0u);
  ASSERT_EQ(RunSim({"fault", "--socket", Socket(), "--clear"}).exitCode, 0);
  EXPECT_EQ(client.PassThrough(kInquiry36, 36).status, 1u);

  // A fault kind the daemon does not know is refused with exit code 1, and its name appears in the
  // error text.
  RunResult bad = RunSim({"fault", "--socket", Socket(), "meltdown"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("meltdown"), std::string::npos) << bad.err;
}

TEST_F(SimDaemonTest, ServesTheSmallerModelWhenAsked) {
  auto daemon = Start({"--model", "KX-M400"});
  WireTestClient client(Socket());
  EXPECT_EQ(client.Identify().friendlyName, "OSTRA KX-M400 USB");
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  PassThroughResult inquiry = client.PassThrough(kInquiry36, 36);
  ASSERT_EQ(inquiry.status, 1u);
  EXPECT_EQ(Text(inquiry.data, 16, 7), "KX-M400");
}

TEST_F(SimDaemonTest, DeviceOptionsReachTheDevice) {
  auto daemon = Start({"--firmware-version", "2.34", "--serial", "AB123456", "--sensor-version", "2"});
  WireTestClient client(Socket());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  PassThroughResult inquiry = client.PassThrough(kInquiry36, 36);
  ASSERT_EQ(inquiry.status, 1u);
  // The firmware version given on the command line appears at offset 32 of the INQUIRY data. The
  // serial number and sensor version are visible only through the control state.
  EXPECT_EQ(Text(inquiry.data, 32, 4), "2.34");
  json state = Ctl({{"op", "state"}}).value("state", json::object());
  EXPECT_EQ(state.value("serial", std::string()), "AB123456");
  EXPECT_EQ(state.value("sensorVersion", -1), 2);
}

TEST_F(SimDaemonTest, SocketFilesAreOwnerOnly) {
  auto daemon = Start();
  // ModeOf keeps only the permission bits, and it gives 0 if the path is missing, so this also
  // checks that the socket exists.
  EXPECT_EQ(ModeOf(Socket()), 0600u);
  EXPECT_EQ(ModeOf(Control()), 0600u);
}

TEST_F(SimDaemonTest, RestartDropsConnectionsAndTheSocketComesBack) {
  auto daemon = Start();
  WireTestClient booter(Socket());
  WireTestClient bystander(Socket());
  ASSERT_EQ(bystander.Identify().result, stiwire::kOk);
  ASSERT_EQ(booter.Lock(60'000), stiwire::kOk);

  // The restart command itself still gets its reply before the device leaves.
  PassThroughResult boot = booter.PassThrough(kBootRestart, 0);
  EXPECT_EQ(boot.escapeResult, stiwire::kOk);
  EXPECT_EQ(boot.status, 1u);

  EXPECT_TRUE(WaitUntil([&] { return !PathExists(Socket()); })) << daemon->Stderr();
  EXPECT_TRUE(booter.ClosedByPeer(20'000));
  EXPECT_TRUE(bystander.ClosedByPeer(20'000));
  ASSERT_TRUE(daemon->WaitForSocket(Socket())) << daemon->Stderr();
  // The socket that comes back keeps owner-only permissions.
  EXPECT_EQ(ModeOf(Socket()), 0600u);

  WireTestClient again(Socket());
  EXPECT_EQ(again.Identify().friendlyName, "OSTRA KX-M410 USB");
  ASSERT_EQ(again.Lock(60'000), stiwire::kOk);
  // After the restart the device runs its boot loader: the revision starts with "B".
  PassThroughResult inquiry = again.PassThrough(kInquiry36, 36);
  ASSERT_EQ(inquiry.status, 1u);
  EXPECT_EQ(Text(inquiry.data, 32, 1), "B");
}

TEST_F(SimDaemonTest, UnpluggedDeviceStaysAwayUntilPluggedInAgain) {
  auto daemon = Start();
  WireTestClient client(Socket());
  ASSERT_EQ(client.Lock(60'000), stiwire::kOk);
  RunResult armed =
      RunSim({"fault", "--socket", Socket(), "disconnect", "--after", "1", "--stay-away"});
  ASSERT_EQ(armed.exitCode, 0) << armed.err;

  EXPECT_EQ(client.PassThrough(kInquiry36, 36).status, 1u);  // the one command answered
  EXPECT_TRUE(client.ClosedByPeer(20'000));
  EXPECT_FALSE(PathExists(Socket()));
  // Long past the re-enumeration delay it is still away; the control socket still works.
  EXPECT_FALSE(WaitUntil([&] { return PathExists(Socket()); }, std::chrono::milliseconds(1000)));
  EXPECT_TRUE(Ctl({{"op", "state"}}).value("ok", false));

  // Only the plug operation with present set to true brings the device socket back.
  EXPECT_TRUE(Ctl({{"op", "plug"}, {"present", true}}).value("ok", false));
  ASSERT_TRUE(daemon->WaitForSocket(Socket())) << daemon->Stderr();
  WireTestClient again(Socket());
  EXPECT_EQ(again.Identify().result, stiwire::kOk);
}

TEST_F(SimDaemonTest, StopsCleanlyOnSignalsAndSavesTheState) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // The state file is removed first, so finding it afterwards proves this run's stop wrote it.
    std::remove(State().c_str());
    auto daemon = Start();
    {
      // The signal and the wait for exit both happen while this connection is still open.
      WireTestClient idle(Socket());  // an open connection must not hold the stop up
      ASSERT_EQ(idle.Identify().result, stiwire::kOk);
      daemon->Signal(signal);
      EXPECT_EQ(daemon->WaitForExit(), 0) << daemon->Stderr();
    }
    EXPECT_FALSE(PathExists(Socket()));
    EXPECT_FALSE(PathExists(Control()));
    EXPECT_TRUE(PathExists(State()));
  }
}

TEST_F(SimDaemonTest, StopDoesNotWaitForAClientThatStopsReading) {
  auto daemon = Start();
  WireTestClient stalled(Socket());
  ASSERT_EQ(stalled.Lock(60'000), stiwire::kOk);
  // A 1 MiB flash read whose reply the client never reads: far more than the socket
  // buffers hold, so the daemon's send blocks.
  const uint32_t length = 0x100000;
  const std::vector<uint8_t> readFlash{0x2E, 0, 0x10, 0, 0, 0, uint8_t(length >> 16),
                                       uint8_t(length >> 8), uint8_t(length), 0};
  stalled.SendRaw(WireTestClient::EscapeFrame(
      stiwire::kEscapePassThrough, WireTestClient::PassThroughRecord(readFlash, length),
      68 + length));
  // The state's command history is polled until its last entry carries opcode 0x2E. Only then has
  // the daemon started the read and its send is blocked.
  ASSERT_TRUE(WaitUntil([&] {
    json history = Ctl({{"op", "state"}}).value("state", json::object()).value("history", json::array());
    return !history.empty() && history.back().value("opcode", 0) == 0x2E;
  })) << daemon->Stderr();

  daemon->Signal(SIGTERM);
  // The exit wait is raised to 60 s, so a stop that hangs fails the check instead of ending the
  // test early.
  EXPECT_EQ(daemon->WaitForExit(std::chrono::seconds(60)), 0) << daemon->Stderr();
  EXPECT_FALSE(PathExists(Socket()));
  EXPECT_TRUE(PathExists(State()));
}

TEST_F(SimDaemonTest, StopDoesNotWaitForAConnectionWaitingForTheLock) {
  auto daemon = Start();
  WireTestClient holder(Socket());
  ASSERT_EQ(holder.Lock(60'000), stiwire::kOk);
  WireTestClient waiter(Socket());
  waiter.SendRaw({0, 0, 0, 5, 2, 0, 0, 0xEA, 0x60});  // Lock, 60 s
  // The control round trip gives the daemon time to start the second connection's lock wait before
  // the signal arrives.
  ASSERT_TRUE(Ctl({{"op", "state"}}).value("ok", false));  // let the waiter get into the wait

  daemon->Signal(SIGTERM);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(daemon->WaitForExit(std::chrono::seconds(60)), 0) << daemon->Stderr();
  // Exiting in under 30 s shows the stop did not sit out the 60 s lock wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(PathExists(State()));
}

TEST_F(SimDaemonTest, StopSubcommandEndsTheDaemon) {
  auto daemon = Start();
  RunResult stop = RunSim({"stop", "--socket", Socket()});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_EQ(daemon->WaitForExit(), 0) << daemon->Stderr();
  EXPECT_FALSE(PathExists(Socket()));
  EXPECT_FALSE(PathExists(Control()));
  EXPECT_TRUE(PathExists(State()));
}

TEST_F(SimDaemonTest, InspectWritesTheFlashAsValidSRecords) {
  {
    // A start and stop with SIGTERM is enough to produce a state file for the offline inspection.
    auto daemon = Start();
    daemon->Signal(SIGTERM);
    ASSERT_EQ(daemon->WaitForExit(), 0) << daemon->Stderr();
  }
  std::string mot = dir_.File("flash.mot");
  RunResult inspect = RunSim({"inspect", "--state", State(), "--flash-out", mot});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  json shown = json::parse(inspect.out, nullptr, false);
  ASSERT_FALSE(shown.is_discarded()) << inspect.out;
  EXPECT_TRUE(shown.is_object());

  std::ifstream records(mot);
  std::string line;
  size_t dataRecords = 0;
  // Every line must start with 'S', and at least one S3 data record must be present.
  while (std::getline(records, line)) {
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[0], 'S');
    if (line[1] == '3') ++dataRecords;
  }
  EXPECT_GT(dataRecords, 0u);
  // srec_cat is used only where it is installed. Where it is, it must read the whole file without
  // error.
  if (std::system("command -v srec_cat >/dev/null 2>&1") == 0) {
    std::string check = "srec_cat '" + mot + "' -o /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

TEST_F(SimDaemonTest, InspectOfAMissingStateFails) {
  RunResult inspect = RunSim({"inspect", "--state", dir_.File("none.json")});
  // A missing state file is a run-time failure, exit code 1, and not a usage error.
  EXPECT_EQ(inspect.exitCode, 1);
  EXPECT_FALSE(inspect.err.empty());
}

TEST_F(SimDaemonTest, DeviceDirectoryNamesTheSocketAfterTheDevice) {
  std::string devices = dir_.File("devices");
  ASSERT_EQ(::mkdir(devices.c_str(), 0700), 0);
  SimDaemon daemon({"--device-dir", devices, "--latency-us", "0"}, dir_.Path());
  std::filesystem::path socketPath;
  // The socket's name is not known in advance, so the directory is polled for a file ending in
  // .sock that really is a socket.
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& entry : std::filesystem::directory_iterator(devices)) {
      if (entry.path().extension() == ".sock" && IsSocket(entry.path())) {
        socketPath = entry.path();
        return true;
      }
    }
    return false;
  })) << daemon.Stderr();
  WireTestClient client(socketPath);
  // The socket is named after the internal name the device reports, and the control socket sits
  // next to it with .ctl appended.
  EXPECT_EQ(socketPath.filename().string(), client.Identify().internalName + ".sock");
  EXPECT_TRUE(IsSocket(socketPath.string() + ".ctl"));
  daemon.Signal(SIGTERM);
  EXPECT_EQ(daemon.WaitForExit(), 0) << daemon.Stderr();
  // After the stop both sockets are gone and the directory is empty again.
  EXPECT_TRUE(std::filesystem::is_empty(devices));
}

}  // namespace
}  // namespace sime2e
