// The state file: what survives a restart of the simulator, atomic replacement, damaged
// files, and the offline inspection and flash export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SimTestClient.h"
#include "model/StateInspector.h"

using simtest::Be16;
using simtest::Be32;
using simtest::Client;

namespace {

namespace fs = std::filesystem;

class StateFile : public ::testing::Test {
protected:
  // Each test gets its own directory named by process id and test name. It is wiped first so
  // leftovers from an earlier run are never read as state, and TearDown removes it again.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("simstate-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "state.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The test configuration with its state file pointed into this directory.
  sim::SimConfig Config() {
    auto config = simtest::TestConfig();
    config.statePath = path;
    return config;
  }
  fs::path dir;
  std::string path;
};

TEST_F(StateFile, CountersSerialAdjustmentsEepromAndFirmwareSurvive) {
  // Sixty-four bytes of 0x21, written with vendor 0x21 and read back with vendor 0x20.
  std::vector<uint8_t> dfd(64, 0x21);
  {
    // This scanner exists only inside the scope; once it is destroyed, the second scanner below
    // must find its state in the file.
    sim::VirtualScanner scanner(Config());
    ASSERT_TRUE(scanner.Control({{"op", "paper"}, {"load", 3}})["ok"]);
    Client client(scanner.Connect());
    auto page0 = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data;
    // Clears the 16-byte field at 108-123 and puts the 8-character serial at its start.
    std::fill(page0.begin() + 108, page0.begin() + 124, 0);
    std::string serial = "QA123456";
    std::copy(serial.begin(), serial.end(), page0.begin() + 108);
    page0[60] = page0[62] = 3;
    ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x8C, 0, 128), page0).good);
    ASSERT_TRUE(client.Out(Client::Vendor(0x21, 0, 64), dfd).good);
    ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x90, 0x0A3C, 4), {1, 2, 3, 4}).good);
    // Byte 7 of the EEPROM window, which must also survive the restart.
    ASSERT_TRUE(client.WriteMemory(0x30018DE8 + 7, {0x5A}).good);
    ASSERT_TRUE(client.None(Client::Vendor(0x66, 0, 0)).good);
    // Each 0x2D write follows a 0x2C at the same base address. This first write stores a header
    // whose last four characters, "3.00", come back as the revision after the restart.
    ASSERT_TRUE(client.None(Client::Cdb10(0x2C, 0, 0x10000000, 0)).good);
    ASSERT_TRUE(client.Out(Client::Cdb10(0x2D, 0, 0x10000000, 8), {'K', 'X', 'F', 'W', '3', '.', '0', '0'}).good);
    ASSERT_TRUE(client.None(Client::Cdb10(0x2C, 0, 0x10100000, 0)).good);
    // One byte at the last address of the block at 0x10100000, read back below with 0x2E.
    ASSERT_TRUE(client.Out(Client::Cdb10(0x2D, 0, 0x1010FFFF, 1), {0x00}).good);
  }
  sim::VirtualScanner scanner(Config());
  Client client(scanner.Connect());
  EXPECT_EQ(client.Revision(), "3.00");
  auto page0 = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data;
  EXPECT_EQ(std::string(page0.begin() + 108, page0.begin() + 116), "QA123456");
  EXPECT_EQ(page0[60], 3);
  EXPECT_EQ(client.In(Client::Vendor(0x20, 0, 64), 64).data, dfd);
  EXPECT_EQ(client.In(Client::Typed(0x28, 0x90, 0x0A3C, 4), 4).data, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(client.ReadMemory(0x30018DE8 + 7, 1).data, std::vector<uint8_t>{0x5A});
  EXPECT_EQ(client.In(Client::Cdb10(0x2E, 0, 0x1010FFFF, 1), 1).data, std::vector<uint8_t>{0x00});
  // Three sheets were loaded before the restart, and none are on the tray after it.
  EXPECT_EQ(scanner.StateJson()["paper"]["traySheets"], 0) << "the paper path is not persisted";
}

TEST_F(StateFile, ConfiguredSerialAndFirmwareOverrideTheStoredOnes) {
  { sim::VirtualScanner scanner(Config()); }
  auto config = Config();
  config.serial = "OVR00001";
  config.firmwareVersion = "0.99";
  sim::VirtualScanner scanner(config);
  Client client(scanner.Connect());
  EXPECT_EQ(client.Revision(), "0.99");
  EXPECT_EQ(scanner.StateJson()["serial"], "OVR00001");
}

TEST_F(StateFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  sim::VirtualScanner scanner(Config());
  ASSERT_TRUE(scanner.Control({{"op", "save"}})["ok"]);
  ASSERT_TRUE(fs::exists(path));
  auto json = nlohmann::json::parse(std::ifstream(path));
  EXPECT_EQ(json["format"], "kestrel-sim-state");
  size_t files = 0;
  // Counts every directory entry: only state.json may remain, so no temporary file is left behind.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(StateFile, FlashIsStoredSparsely) {
  { sim::VirtualScanner scanner(Config()); }
  auto json = nlohmann::json::parse(std::ifstream(path));
  // A fresh state stores a single flash block, number 1, and the whole file stays under 200000
  // bytes.
  ASSERT_EQ(json["flash"].size(), 1u) << "only the block with the application header";
  EXPECT_EQ(json["flash"][0]["block"], 1);
  EXPECT_LT(fs::file_size(path), 200'000u);
}

TEST_F(StateFile, DamagedFilesAreSetAsideAndDefaultsUsed) {
  // Malformed JSON, a foreign format, the right format with incomplete content, and an empty file.
  const std::string damaged[] = {
      "{ this is not json",
      R"({"format":"something-else","formatVersion":1})",
      R"({"format":"kestrel-sim-state","formatVersion":1,"bootLoaderVersion":"1.0","servicePages":["00"]})",
      "",
  };
  for (const auto& text : damaged) {
    // Each pass starts from an empty directory, so every damaged file is set aside under the plain
    // .damaged name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(path) << text;
    {
      sim::VirtualScanner scanner(Config());
      Client client(scanner.Connect());
      // Defaults apply, giving revision 1.10, and the state reports the problem.
      EXPECT_EQ(client.Revision(), "1.10") << text;
      EXPECT_TRUE(scanner.StateJson().contains("stateFileProblem")) << text;
    }
    ASSERT_TRUE(fs::exists(path + ".damaged")) << text;
    std::stringstream kept;
    kept << std::ifstream(path + ".damaged").rdbuf();
    // The set-aside file keeps the damaged text byte for byte.
    EXPECT_EQ(kept.str(), text);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(path))["format"], "kestrel-sim-state")
        << "a good file is written in its place";
  }
}

TEST_F(StateFile, SecondDamagedFileDoesNotOverwriteTheFirst) {
  std::ofstream(path) << "first";
  { sim::VirtualScanner scanner(Config()); }
  // With .damaged already taken, the second damaged file goes to .damaged-1.
  std::ofstream(path) << "second";
  { sim::VirtualScanner scanner(Config()); }
  EXPECT_TRUE(fs::exists(path + ".damaged"));
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
}

TEST_F(StateFile, InspectorReadsTheStateWithoutADevice) {
  {
    auto config = Config();
    config.serial = "INSPECT1";
    sim::VirtualScanner scanner(config);
    Client client(scanner.Connect());
    auto page0 = client.In(Client::Typed(0x28, 0x8C, 0, 128), 128).data;
    page0[7] = 42;  // total count
    ASSERT_TRUE(client.Out(Client::Typed(0x2A, 0x8C, 0, 128), page0).good);
  }
  auto view = sim::InspectStateFile(path);
  EXPECT_EQ(view["serial"], "INSPECT1");
  EXPECT_EQ(view["firmwareVersion"], "1.10");
  EXPECT_EQ(view["counters"]["total"], 42);
  // The inspector lists 21 flash blocks, the same count as the block sizes summed in the export
  // test.
  EXPECT_EQ(view["flash"].size(), 21u);
  // A missing file throws std::runtime_error.
  EXPECT_THROW(sim::InspectStateFile((dir / "missing.json").string()), std::runtime_error);
}

// Parses the two hex digits at position at; std::stoi throws on text that is not hex.
uint8_t HexByte(const std::string& text, size_t at) { return static_cast<uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)); }

TEST_F(StateFile, FlashExportCoversEveryBlockWithCheckedRecords) {
  { sim::VirtualScanner scanner(Config()); }
  const std::string mot = (dir / "flash.mot").string();
  sim::WriteFlashSrec(path, mot);
  std::ifstream in(mot);
  std::string line;
  uint64_t dataBytes = 0;
  bool sawHeader = false, sawEnd = false, sawMark = false;
  while (std::getline(in, line)) {
    // A record is 'S', a type digit, a count byte, then count bytes of address, data and checksum,
    // so its length is 4 + 2*count characters.
    ASSERT_GE(line.size(), 4u);
    const uint8_t count = HexByte(line, 2);
    ASSERT_EQ(line.size(), 4u + 2u * count) << line;
    uint8_t sum = 0;
    // The bytes from the count through the checksum must sum to 0xFF modulo 256.
    for (size_t i = 2; i + 2 <= line.size(); i += 2) sum = static_cast<uint8_t>(sum + HexByte(line, i));
    EXPECT_EQ(sum, 0xFF) << "checksum of " << line;
    if (line[1] == '0') sawHeader = true;
    if (line[1] == '7') sawEnd = true;
    if (line[1] == '3') {
      // Type 3 records carry a 4-byte address and a checksum byte, so their data is count - 5
      // bytes.
      dataBytes += count - 5;
      // The data record at address 0x10000000 must begin with the four header bytes.
      if (line.substr(4, 8) == "10000000") sawMark = line.substr(12, 8) == "4B584657";
    }
  }
  EXPECT_TRUE(sawHeader && sawEnd && sawMark);
  // Block sizes of the flash map are 0x8000, fifteen of 0x10000, 0x8000, two of 0x2000, 0x4000 and
  // 0x10000. That is 21 blocks and 0x118000 = 1146880 bytes, and every byte must be exported.
  uint64_t mapBytes = 0x8000 + 15 * 0x10000 + 0x8000 + 0x2000 + 0x2000 + 0x4000 + 0x10000;
  EXPECT_EQ(dataBytes, mapBytes);
}

}  // namespace
