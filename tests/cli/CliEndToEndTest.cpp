// m410tool as a user runs it: the real binary against the built-in virtual scanner and
// against an m410sim daemon, with stdin never a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/SimDaemon.h"
#include "support/ToolSandbox.h"
#include "app/UserLevel.h"

namespace clitest {
namespace {

using namespace testsupport;
using nlohmann::json;

constexpr const char* kServiceWord = "cli-test-service";
constexpr const char* kFactoryWord = "cli-test-factory";

class CliTest : public ::testing::Test {
protected:
  // stdinPath lets hash-word read its word from a file instead of the command line.
  RunResult Tool(std::vector<std::string> args, const std::string& stdinPath = "/dev/null") {
    return sandbox_.Tool(std::move(args), stdinPath);
  }

  // A virtual scanner kept in the test's state file from run to run.
  RunResult Sim(std::vector<std::string> args, const std::string& key = "") {
    // An empty key omits --key-file, so the run has no access word and may only read.
    std::vector<std::string> all{"--simulate", "--sim-state", State()};
    if (!key.empty()) all.insert(all.end(), {"--key-file", dir_.File(key)});
    all.insert(all.end(), args.begin(), args.end());
    return Tool(all);
  }

  json SimJson(std::vector<std::string> args) {
    args.push_back("--json");
    RunResult result = Sim(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Stdout must hold exactly one JSON document; the exit code is checked first so a failure
    // shows its stderr.
    return json::parse(result.out);
  }

  std::string State() const { return dir_.File("state.json"); }

  // The test's own access words, so nothing depends on the development INI's words; lower
  // case on purpose: the word is compared in upper case.
  ToolSandbox sandbox_{{{"Service", kServiceWord}, {"Factory", kFactoryWord}}};
  // A reference into sandbox_, so it must stay declared after sandbox_ to bind to an object
  // already built.
  const TestFolder& dir_ = sandbox_.Folder();
};

TEST_F(CliTest, FreshVirtualScannerShowsItsIdentity) {
  const std::pair<const char*, const char*> models[] = {{"--simulate", "KX-M410"},
                                                        {"--simulate=KX-M400", "KX-M400"}};
  // Bare --simulate gives a KX-M410; --simulate=model picks another model.
  for (const auto& [option, model] : models) {
    RunResult result = Tool({option, "info", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    json info = json::parse(result.out);  // one object, nothing else on stdout
    EXPECT_EQ(info["model"], model);
    EXPECT_EQ(info["device"], std::string("STI\\OSTRA ") + model + " USB");
    EXPECT_EQ(info["boot_mode"], false);
    ASSERT_TRUE(info["revision"].is_string());
    // A four-character revision that does not start with B, reported again as the firmware
    // version.
    EXPECT_EQ(info["revision"].get<std::string>().size(), 4u);
    EXPECT_NE(info["revision"].get<std::string>()[0], 'B');
    EXPECT_EQ(info["firmware_version"], info["revision"]);
    EXPECT_TRUE(info["serial"].is_string());
    EXPECT_TRUE(info["total_count"].is_number_integer());
    EXPECT_EQ(info["part_numbers"]["main"], "QR7-3367");
    EXPECT_EQ(info["part_numbers"]["other"], "QT2-5045");
  }

  RunResult text = Tool({"--simulate", "info"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("KX-M410"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Boot mode        : no"), std::string::npos) << text.out;
  // Text output is the default: no JSON brace appears.
  EXPECT_EQ(text.out.find('{'), std::string::npos) << "plain text by default";
}

TEST_F(CliTest, CountersPersistBetweenRunsAndClearToZero) {
  // Each Sim is a separate process; values last only through the shared state file. The serial is
  // set first so the clear can be shown to spare it.
  ASSERT_EQ(Sim({"counters", "--set-total", "1234"}, "service.key").exitCode, 0);
  ASSERT_EQ(Sim({"serial", "--set", "DM000042"}, "service.key").exitCode, 0);
  EXPECT_EQ(SimJson({"counters"})["total"], 1234);

  RunResult cleared = Sim({"counters", "--clear"}, "service.key");
  ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
  json counters = SimJson({"counters"});
  for (const char* key : {"total", "roller", "p01_jam", "p02_jam", "p03_jam", "replacement1",
                          "replacement2", "replacement3"}) {
    ASSERT_TRUE(counters.contains(key)) << key;
    EXPECT_EQ(counters[key], 0) << key;
  }
  EXPECT_EQ(SimJson({"serial"})["serial"], "DM000042") << "clearing keeps the serial number";
}

TEST_F(CliTest, SerialNumberSetThenShownByInfo) {
  const std::pair<const char*, const char*> cases[] = {
      {"DM000123", "DM000123"},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"},  // the field holds 16 characters
      {"X1", "X1"},                                 // shorter: the rest is zero, not left over
  };
  for (const auto& [typed, stored] : cases) {
    RunResult set = Sim({"serial", "--set", typed}, "service.key");
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(SimJson({"info"})["serial"], stored);
    RunResult text = Sim({"info"});
    // Matching the trailing newline proves the shown serial has no stray characters after the
    // stored ones.
    EXPECT_NE(text.out.find(std::string("Serial number    : ") + stored + "\n"), std::string::npos)
        << text.out;
  }
}

TEST_F(CliTest, DocumentLengthKeepsToItsBounds) {
  struct Case {
    const char* millimetres;
    bool accepted;
    int64_t micrometres;  // stored afterwards
  };
  // Cases run in order and each expected value is what the last accepted one left: 355.5 is
  // refused and 355600 from 355.6 stays. Accepted lengths run from 355.6 to 1000 mm and are stored
  // in micrometres.
  const Case cases[] = {
      {"1000", true, 1'000'000}, {"355.6", true, 355'600},   {"355.5", false, 355'600},
      {"1000.1", false, 355'600}, {"1000", true, 1'000'000}, {"355.59", false, 1'000'000},
      {"-400", false, 1'000'000},
  };
  for (const Case& c : cases) {
    RunResult result = Sim({"docsize", "--set", c.millimetres}, "service.key");
    if (c.accepted) {
      EXPECT_EQ(result.exitCode, 0) << c.millimetres << ": " << result.err;
    } else {
      EXPECT_EQ(result.exitCode, 1) << c.millimetres;
      EXPECT_NE(result.err.find("Invalid Parameter Error"), std::string::npos) << result.err;
    }
    EXPECT_EQ(SimJson({"docsize"})["max_document_length_um"], c.micrometres) << c.millimetres;
  }
}

TEST_F(CliTest, SleepModeSwitchesBetweenOffAndTheStandardTime) {
  ASSERT_EQ(Sim({"sleep", "--set", "off"}, "service.key").exitCode, 0);
  json off = SimJson({"sleep"});
  EXPECT_EQ(off["sleep_mode"], "off");
  EXPECT_EQ(off["sleep_time"], 0);
  ASSERT_EQ(Sim({"sleep", "--set", "on"}, "service.key").exitCode, 0);
  json on = SimJson({"sleep"});
  EXPECT_EQ(on["sleep_mode"], "on");
  // Switching on restores the time 10000; switching off stores 0.
  EXPECT_EQ(on["sleep_time"], 10000);
}

TEST_F(CliTest, CommandsAboveTheUserLevelAreRefused) {
  ASSERT_EQ(Sim({"serial", "--set", "DM000001"}, "service.key").exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    const char* needed;
  };
  const std::string dump = dir_.File("dump.bin");
  // A missing key file gives no level, so writes needing level 1 fail; a Service key falls short
  // of the level 5 that flash-read and mem-write need.
  const Case cases[] = {
      {{"--key-file", dir_.File("missing.key"), "serial", "--set", "DM999999"}, "user level 1"},
      {{"--key-file", dir_.File("missing.key"), "counters", "--clear"}, "user level 1"},
      {{"--key-file", dir_.File("service.key"), "flash-read", "4000", "16", dump}, "user level 5"},
      {{"--key-file", dir_.File("service.key"), "mem-write", "100", "00"}, "user level 5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--simulate", "--sim-state", State()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = Tool(args);
    EXPECT_EQ(result.exitCode, 1) << c.args.back();
    EXPECT_NE(result.err.find(c.needed), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // The refused flash-read must not even create its output file.
  EXPECT_FALSE(std::filesystem::exists(dump)) << "refused before anything was read";
  EXPECT_EQ(SimJson({"serial"})["serial"], "DM000001") << "the refused write changed nothing";
  // Reads need no level, even without any access word.
  RunResult read = Sim({"--key-file", dir_.File("missing.key"), "counters"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  // Every usage error exits with 2, prints nothing on stdout and explains itself on stderr.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--simulate"},
      {"--simulate", "frobnicate"},
      {"--simulate=KX-M999", "info"},
      {"--sim-state", State(), "info"},  // a state file without the virtual scanner
      {"--device", "KX-M999", "info"},
      {"--simulate", "docsize", "--set", "abc"},
      {"--simulate", "counters", "--set-total", "-1"},
      {"--simulate", "sleep", "--set", "maybe"},
      {"--simulate", "mem-write", "100", "XYZ"},
      {"--simulate", "mem-read", "100", "0", dir_.File("x.bin")},
      {"--simulate", "flash-read", "FFFFFFF0", "32", dir_.File("x.bin")},
      {"--simulate", "info", "extra"},
  };
  for (const auto& args : cases) {
    RunResult result = Tool(args);
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    EXPECT_EQ(result.exitCode, 2) << shown << "\n" << result.err;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_NE(result.err, "") << shown;
  }
  RunResult version = Tool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version string is checked exactly, newline included.
  EXPECT_EQ(version.out, "m410tool 0.1.0\n");
}

TEST_F(CliTest, NoScannerGivesTheToolsOwnMessage) {
  RunResult result = Tool({"info"});
  // Without --simulate or a device directory there is no scanner; the exact message and code 1 are
  // required.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "No Devices Found.\n");
  EXPECT_EQ(result.out, "");
  // A virtual KX-M410 is not a KX-M400.
  RunResult narrowed = Tool({"--simulate", "--device", "KX-M400", "info"});
  EXPECT_EQ(narrowed.exitCode, 1);
  EXPECT_EQ(narrowed.err, "No Devices Found.\n");
}

TEST_F(CliTest, PartsAndErrorLogListTheDevicesEntries) {
  json parts = SimJson({"parts"})["parts"];
  ASSERT_TRUE(parts.is_array());
  ASSERT_FALSE(parts.empty());
  for (size_t i = 0; i < parts.size(); ++i) {
    // Each part's index equals its position in the list.
    EXPECT_EQ(parts[i]["index"], i);
    EXPECT_FALSE(parts[i]["name"].get<std::string>().empty());
  }
  json log = SimJson({"errorlog"})["entries"];
  ASSERT_TRUE(log.is_array());
  // The error log always lists 64 entries.
  EXPECT_EQ(log.size(), 64u);
  for (const json& entry : log) {
    EXPECT_TRUE(entry["code"].is_string());
    EXPECT_TRUE(entry["time"].is_string());
  }
}

TEST_F(CliTest, HashWordGivesTheIniValueOfAWord) {
  // The development INI's administrator line, made independently of this program.
  const std::string ini = ReadFile(std::string(KESTREL_SOURCE_DIR) + "/config/KestrelTool.ini");
  const size_t at = ini.find("\nAdmin=");
  ASSERT_NE(at, std::string::npos);
  // Skips the seven characters of "\nAdmin=" and takes the value up to the next newline.
  const std::string expected = ini.substr(at + 7, ini.find('\n', at + 1) - at - 7);

  RunResult typed = Tool({"hash-word", "kx-admin"});
  ASSERT_EQ(typed.exitCode, 0) << typed.err;
  EXPECT_EQ(typed.out, expected + "\n");

  WriteFile(dir_.File("word.txt"), "KX-ADMIN\n");
  // The upper-case word piped with a newline gives the same value as the lower-case word typed, so
  // case and the newline do not count.
  RunResult piped = Tool({"hash-word", "--json"}, dir_.File("word.txt"));
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(json::parse(piped.out)["value"], expected);
}

// Collects the bytes of S3 records in [from, to) by address.
std::map<uint32_t, uint8_t> ReadS3Records(const std::string& text, uint32_t from, uint32_t to) {
  std::map<uint32_t, uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines shorter than a record header or of another record type are skipped.
    if (line.size() < 12 || line.compare(0, 2, "S3") != 0) continue;
    const int count = std::stoi(line.substr(2, 2), nullptr, 16);
    const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(4, 8), nullptr, 16));
    // Skips records lying wholly below from or at or past to.
    if (address + count < from || address >= to) continue;
    for (int i = 0; i < count - 5; ++i) {
      bytes[address + i] = static_cast<uint8_t>(std::stoi(line.substr(12 + 2 * i, 2), nullptr, 16));
    }
  }
  return bytes;
}

TEST_F(CliTest, FlashReadCopiesTheFlashUnchanged) {
  // 2500 bytes (two whole chunks and a short one) from the start of the firmware block, where
  // the image's header makes the bytes differ from erased flash.
  const uint32_t address = 0x1000'0000;
  const std::string dump = dir_.File("flash.bin");
  RunResult result = Sim({"flash-read", "0x10000000", "2500", dump}, "factory.key");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string bytes = ReadFile(dump);
  ASSERT_EQ(bytes.size(), 2500u);
  ASSERT_NE(bytes.find_first_not_of('\xFF'), std::string::npos) << "nothing but erased flash";

  // The simulator writes its flash as S-records, a copy made apart from the tool's read path.
  RunResult inspect = RunProgram(SimBinary(), {"inspect", "--state", State(), "--flash-out", dir_.File("flash.mot")});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  const std::map<uint32_t, uint8_t> flash = ReadS3Records(ReadFile(dir_.File("flash.mot")), address, address + 2500);
  for (uint32_t i = 0; i < bytes.size(); ++i) {
    auto it = flash.find(address + i);
    ASSERT_NE(it, flash.end()) << "at " << std::hex << address + i;
    // Every dumped byte must appear in the simulator's flash at its address with the same value.
    ASSERT_EQ(static_cast<uint8_t>(bytes[i]), it->second) << "at " << std::hex << address + i;
  }
}

TEST_F(CliTest, DaemonReachedThroughTheDeviceDirectory) {
  const std::string devices = dir_.File("daemon-devices");
  std::filesystem::create_directories(devices);
  // The daemon exposes its device under the given directory and keeps its own state file, apart
  // from the built-in scanner's.
  SimDaemon daemon({"--device-dir", devices, "--state", dir_.File("daemon-state.json")}, dir_.File(""));
  // Waits until the device socket appears; on timeout the daemon's stderr explains why.
  ASSERT_TRUE(daemon.WaitForDeviceSocket(devices)) << daemon.Stderr();

  RunResult info = Tool({"--device-dir", devices, "info", "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(json::parse(info.out)["model"], "KX-M410");

  RunResult set = Tool({"--device-dir", devices, "--key-file", dir_.File("service.key"), "serial",
                        "--set", "DM000777"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  RunResult after = Tool({"--device-dir", devices, "info", "--json"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(json::parse(after.out)["serial"], "DM000777");

  // Work RAM lasts as long as the daemon: what is written there reads back. 300 bytes take a
  // whole chunk of 256 and a short one.
  std::string pattern;
  std::string hex;
  for (int i = 0; i < 300; ++i) {
    pattern.push_back(static_cast<char>(i * 7 + 3));
    // The data for mem-write: two hex digits per byte, separated by spaces.
    hex += fmt::format("{:02X} ", static_cast<uint8_t>(pattern.back()));
  }
  const std::string factoryKey = dir_.File("factory.key");
  // The write gives the address without 0x and the read with it, so both forms are accepted.
  RunResult write = Tool({"--device-dir", devices, "--key-file", factoryKey, "mem-write", "30001000", hex});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const std::string dump = dir_.File("ram.bin");
  RunResult read = Tool({"--device-dir", devices, "mem-read", "0x30001000", "300", dump});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadFile(dump), pattern);
  // The daemon must shut down with exit code 0.
  EXPECT_EQ(daemon.Stop(), 0) << daemon.Stderr();
}

}  // namespace
}  // namespace clitest
