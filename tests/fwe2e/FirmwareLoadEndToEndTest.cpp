// `m410tool firmware` as a user runs it: an image made by srec_cat from random bytes is
// loaded into an m410sim daemon, and the device's flash, read independently from the
// daemon's state file, is compared with srec_cat's own rendering of the same file.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "support/FileContents.h"
#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SimDaemon.h"
#include "support/ToolSandbox.h"

namespace fwe2e {
namespace {

using namespace testsupport;
using nlohmann::json;

// Words given to the sandbox below for its Service and Admin entries.
constexpr const char* kServiceWord = "fw-test-service";
constexpr const char* kAdminWord = "fw-test-admin";

// A run of random bytes that MakeImage places at the address in the image.
struct Piece {
  uint32_t address;
  size_t size;
};

// A flash range compared byte for byte after a load.
struct Block {
  uint32_t address;
  uint32_t size;
};

// The same seed gives the same bytes on every run; MakeImage uses seed 100 plus the piece's index.
std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

class FirmwareLoadTest : public ::testing::Test {
protected:
  // args is a copy, so the key-file option goes first without touching the caller's vector.
  RunResult Tool(const std::string& key, std::vector<std::string> args) {
    args.insert(args.begin(), {"--key-file", dir_.File(key)});
    return sandbox_.Tool(args);
  }

  // Prepends the device folder, then Tool puts the key file in front of it, so the command starts
  // with --key-file, then --device-dir.
  RunResult DaemonTool(const std::string& key, std::vector<std::string> args) {
    args.insert(args.begin(), {"--device-dir", sandbox_.DeviceDirectory()});
    return Tool(key, args);
  }

  // Random bytes at each address (the first piece starts with the header that names the
  // firmware version), made into one S-record file by srec_cat.
  std::string MakeImage(const std::vector<Piece>& pieces, const std::string& version) {
    std::vector<std::string> args;
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::string bytes = RandomBytes(pieces[i].size, static_cast<uint32_t>(100 + i));
      // "KXFW" plus a four-character version such as "7.77" is exactly 8 bytes, so the piece keeps
      // its size; a version of another length would change it.
      if (i == 0) bytes.replace(0, 8, "KXFW" + version);
      const std::string bin = dir_.File(fmt::format("piece{}.bin", i));
      WriteFile(bin, bytes);
      // Each piece file is read as raw binary and shifted up to its address.
      args.insert(args.end(), {bin, "-binary", "-offset", fmt::format("0x{:X}", pieces[i].address)});
    }
    const std::string mot = dir_.File("firmware.mot");
    // Four-byte addresses make srec_cat write S3 data records.
    args.insert(args.end(), {"-address-length=4", "-o", mot, "-motorola"});
    const RunResult made = RunProgram("srec_cat", args);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return mot;
  }

  // The bytes of one block as srec_cat reads them from a file: with fill, what the whole
  // block must hold once the file is written (FFh where the file has nothing).
  std::string BlockBytes(const std::string& mot, const Block& block, bool fill) {
    const std::string start = fmt::format("0x{:X}", block.address);
    // The end is computed in 64 bits so a block reaching the top of the 32-bit range doesn't wrap
    // to a small address.
    const std::string end = fmt::format("0x{:X}", uint64_t{block.address} + block.size);
    const std::string out = dir_.File("block.bin");
    std::vector<std::string> args{mot};
    if (fill) args.insert(args.end(), {"-fill", "0xFF", start, end});
    // Crop keeps [start, end), and the negative offset moves start to 0, so the binary file begins
    // with the block's first byte.
    args.insert(args.end(), {"-crop", start, end, "-offset", "-" + start, "-o", out, "-binary"});
    const RunResult cut = RunProgram("srec_cat", args);
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    return ReadFile(out);
  }

  void StartDaemon() {
    daemon_ = std::make_unique<SimDaemon>(
        std::vector<std::string>{"--device-dir", sandbox_.DeviceDirectory(), "--state", dir_.File("state.json"),
                                 "--control-socket", dir_.File("control.sock")},
        dir_.File(""));
    // Waits for the device socket so no tool runs before the daemon's device exists.
    ASSERT_TRUE(daemon_->WaitForDeviceSocket(sandbox_.DeviceDirectory())) << daemon_->Stderr();
  }

  ToolSandbox sandbox_{{{"Service", kServiceWord}, {"Admin", kAdminWord}}};
  const TestFolder& dir_ = sandbox_.Folder();
  std::unique_ptr<SimDaemon> daemon_;
};

TEST_F(FirmwareLoadTest, ASrecCatImageLandsInTheDaemonsFlash) {
  // 18000h bytes at 10000000h reach 10018000h and so touch the blocks at 10000000h and 10010000h;
  // 1234h bytes at 10050100h fall in the block at 10050000h, and 200h at 4010h in the 8000h-byte
  // block at 4000h. Four blocks: 8000h + 3 × 10000h = 38000h bytes written.
  const std::string mot = MakeImage({{0x10000000, 0x18000}, {0x10050100, 0x1234}, {0x4010, 0x200}}, "7.77");
  const std::vector<Block> written = {
      {0x4000, 0x8000}, {0x10000000, 0x10000}, {0x10010000, 0x10000}, {0x10050000, 0x10000}};
  StartDaemon();

  const RunResult load = DaemonTool("admin.key", {"firmware", mot, "--auto-reset", "--json"});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  const json result = json::parse(load.out);
  EXPECT_EQ(result["bytes_written"], 0x38000);
  ASSERT_EQ(result["blocks"].size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(result["blocks"][i]["address"], written[i].address);
  EXPECT_EQ(result["revision"], "7.77");
  EXPECT_EQ(result["boot_mode"], false);
  // Progress went to stderr as plain lines, block by block.
  EXPECT_NE(load.err.find("Compared block 4/4 at 10050000h"), std::string::npos) << load.err;

  const RunResult info = DaemonTool("service.key", {"info", "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(json::parse(info.out)["revision"], "7.77") << "the scanner runs the loaded firmware";

  // The daemon is stopped before inspect reads its state file; inspect writes the flash out as an
  // S-record file that srec_cat can cut.
  ASSERT_EQ(daemon_->Stop(), 0) << daemon_->Stderr();
  const std::string flash = dir_.File("flash.mot");
  const RunResult inspect = RunProgram(SimBinary(), {"inspect", "--state", dir_.File("state.json"), "--flash-out", flash});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  for (const Block& block : written) {
    // The file's bytes with FFh fill must equal the flash as read, block by block; == inside
    // EXPECT_TRUE prints only the block address rather than both byte strings.
    const std::string expected = BlockBytes(mot, block, true);
    ASSERT_EQ(expected.size(), block.size);
    EXPECT_TRUE(BlockBytes(flash, block, false) == expected) << fmt::format("block at {:08X}h differs", block.address);
  }
  // No piece touches 10030000h, so that block must still be all FFh.
  const std::string untouched = BlockBytes(flash, {0x10030000, 0x10000}, false);
  EXPECT_EQ(untouched, std::string(0x10000, '\xFF')) << "a block the file does not touch stays erased";
}

TEST_F(FirmwareLoadTest, ADisconnectEndsTheLoadAndASecondLoadSucceeds) {
  // 20000h bytes fill the blocks at 10000000h and 10010000h, which is the total the second load
  // must report.
  const std::string mot = MakeImage({{0x10000000, 0x20000}}, "7.78");
  StartDaemon();
  // The device leaves after 40 more commands: during the first block's writes.
  const RunResult arm = RunProgram(SimBinary(), {"ctl", "--control-socket", dir_.File("control.sock"),
                                          R"({"op":"fault","kind":"disconnect","after":40})"});
  ASSERT_EQ(arm.exitCode, 0) << arm.err;

  // With the fault armed, the first load must exit 1 with the stopped-load message; the test then
  // waits for the device socket to return before loading again.
  const RunResult first = DaemonTool("service.key", {"firmware", mot});
  EXPECT_EQ(first.exitCode, 1) << "ended by a disconnect, not by a time-out: " << first.err;
  EXPECT_NE(first.err.find("The load stopped while"), std::string::npos) << first.err;

  ASSERT_TRUE(daemon_->WaitForDeviceSocket(sandbox_.DeviceDirectory())) << daemon_->Stderr();
  const RunResult second = DaemonTool("service.key", {"firmware", mot, "--json"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(json::parse(second.out)["bytes_written"], 0x20000);
}

TEST_F(FirmwareLoadTest, RefusalsLeaveTheScannerAlone) {
  std::string bad = ReadFile(MakeImage({{0x10000000, 0x1000}}, "7.79"));
  // Within the last S3 line, index 14 falls in the data after the type, the count and eight
  // address digits; swapping 0 and 1 keeps it hex but breaks the checksum.
  const size_t at = bad.rfind("S3");
  bad[at + 14] = bad[at + 14] == '0' ? '1' : '0';
  WriteFile(dir_.File("bad.mot"), bad);
  const std::string state = dir_.File("sim-state.json");

  struct Case {
    const char* name;
    std::string key;
    std::vector<std::string> args;
    std::string firstLine;
  };
  // Each case runs the tool in --simulate mode with a state file, not against the daemon, and must
  // be refused: a damaged record, a missing file, and --auto-reset asked for at the service level.
  const Case cases[] = {
      {"damaged record", "service.key", {"firmware", dir_.File("bad.mot")}, "Failure Loading"},
      {"missing file", "service.key", {"firmware", dir_.File("none.mot")},
       dir_.File("none.mot") + " is not available, cause garbled full path to file."},
      {"auto reset above the level", "service.key", {"firmware", dir_.File("firmware.mot"), "--auto-reset"},
       "This command needs user level 6 (administrator) or higher; your level is 1 (service)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulation options come before the case's own arguments.
    std::vector<std::string> args{"--simulate", "--sim-state", state};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult refused = Tool(c.key, args);
    EXPECT_EQ(refused.exitCode, 1);
    // Only the first line of stderr is compared.
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), c.firstLine) << refused.err;
    // After each refusal, info must still report boot_mode false, showing no restart into the boot
    // firmware happened.
    const RunResult info = Tool("service.key", {"--simulate", "--sim-state", state, "info", "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(json::parse(info.out)["boot_mode"], false) << "the scanner was not restarted";
  }
}

}  // namespace
}  // namespace fwe2e
