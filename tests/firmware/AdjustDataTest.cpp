// The adjustment data file and its copy into the scanner's flash.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include "ScannerFixture.h"
#include "firmware/CAdjustDataWriter.h"
#include "firmware/CKestrelFlash.h"
#include "firmware/WriteAdjustDataToScanner.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageString.h"

namespace fwtest {
namespace {

using std::chrono::milliseconds;

// Reads the whole file as raw bytes. A missing file gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is cast to uint32_t because the bytes promote to int, and a shift of a byte of
  // 0x80 or more by 24 would overflow a signed int. The lower three shifts fit within int.
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

class AdjustDataWriterTest : public ScannerFixture {};

TEST_F(AdjustDataWriterTest, HeaderRecordsAndTerminator) {
  const auto path = File("TakeZData.dat");
  CAdjustDataWriter writer;
  // The time is taken before Open so the stamp in the header can be checked against a lower bound.
  const int64_t before = std::time(nullptr);
  ASSERT_EQ(writer.Open(path.string()), 0);
  const std::vector<uint8_t> adjust(40, 0xAD);
  // First record: the adjust data and four empty arrays.
  EXPECT_EQ(writer.SetTag(2, 3, 0x12345), 0);
  // The expected tag is 6·65536 + 0x2345 = 0x62345, so the third argument's bits above 16 do not
  // appear in the result.
  EXPECT_EQ(writer.GetTag(), 6u * 65536u + 0x2345u);
  writer.SetAdjustData(adjust);
  EXPECT_EQ(writer.AppendRecord(), 0);
  // Second record: the four arrays, each a different length, set out of order.
  writer.SetTag(1, 1, 7);
  writer.SetSecondProfilePart(std::vector<uint8_t>(4, 0x22), 1);
  writer.SetFirstProfilePart(std::vector<uint8_t>(1, 0x11), 0);
  writer.SetSecondProfilePart(std::vector<uint8_t>(2, 0x21), 0);
  writer.SetFirstProfilePart(std::vector<uint8_t>(3, 0x12), 1);
  // Only part indexes 0 and 1 are written to the file, so this 9-byte array must not appear
  // anywhere.
  writer.SetFirstProfilePart(std::vector<uint8_t>(9, 0x99), 2);  // no such part: ignored
  EXPECT_EQ(writer.AppendRecord(), 0);
  EXPECT_EQ(writer.Close(), 0);

  const std::vector<uint8_t> file = ReadBytes(path);
  // The header starts with a 64-bit little-endian time made of two 32-bit halves. It must fall
  // within a minute of the moment before Open.
  const int64_t written = static_cast<int64_t>(Le32(file, 0)) | static_cast<int64_t>(Le32(file, 4)) << 32;
  EXPECT_GE(written, before);
  EXPECT_LE(written, before + 60);
  EXPECT_EQ(Le32(file, 8), 0x0F0C0001u);

  // Record 1 at 12: the next record follows after 24 + 40 bytes.
  EXPECT_EQ(Le32(file, 12), 6u * 65536u + 0x2345u);
  // Record 1 is tag 4 + next-record offset 4 + adjust data 40 + four empty length fields 16 = 64
  // bytes, so the next record starts at 12 + 64 = 76.
  EXPECT_EQ(Le32(file, 16), 12u + 64u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 20, file.begin() + 60), adjust);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Le32(file, 60 + 4 * i), 0u);

  // Record 2 at 76: the adjust data stays from the first record; arrays in their order.
  const size_t second = 76;
  EXPECT_EQ(Le32(file, second), 65536u + 7u);
  // 76 + 24 + 40 + 1 + 2 + 3 + 4 = 150. This is where the terminator sits, which is also the file
  // offset the field holds.
  EXPECT_EQ(Le32(file, second + 4), second + 24 + 40 + 1 + 2 + 3 + 4);
  size_t at = second + 8 + 40;
  // In the file the parts come as first[0], second[0], first[1], second[1], with lengths 1, 2, 3
  // and 4. This order holds whichever order the setters were called in.
  const std::pair<uint32_t, uint8_t> arrays[] = {{1, 0x11}, {2, 0x21}, {3, 0x12}, {4, 0x22}};
  for (const auto& [length, fill] : arrays) {
    EXPECT_EQ(Le32(file, at), length);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + at + 4, file.begin() + at + 4 + length),
              std::vector<uint8_t>(length, fill));
    at += 4 + length;
  }
  EXPECT_EQ(Le32(file, second + 4), at) << "the next-record field points at the terminator";
  EXPECT_EQ(Le32(file, at), 0u);
  // The terminator is one zero 32-bit word, so the file ends 4 bytes after offset 150, at 154.
  EXPECT_EQ(file.size(), at + 4);
}

TEST_F(AdjustDataWriterTest, NothingHappensWithoutAnOpenFile) {
  CAdjustDataWriter writer;
  // The folder does not exist, so Open fails. Every later call then returns -1, with no file to
  // act on.
  EXPECT_EQ(writer.Open((File("no-such-folder") / "x.dat").string()), -1);
  EXPECT_EQ(writer.SetTag(1, 2, 3), -1);
  EXPECT_EQ(writer.SetAdjustData(std::vector<uint8_t>(40)), -1);
  EXPECT_EQ(writer.SetFirstProfilePart({}, 0), -1);
  EXPECT_EQ(writer.SetSecondProfilePart({}, 0), -1);
  EXPECT_EQ(writer.AppendRecord(), -1);
  EXPECT_EQ(writer.Close(), -1);
}

class WriteAdjustDataTest : public ScannerFixture {
protected:
  void SetUp() override {
    ScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }

  void Write(const std::string& path, const CFlashMap* map) {
    // Zero flash timings keep the test from waiting on the scanner's erase and write delays.
    WriteAdjustDataToScanner(*scanner_, path, map, &texts_, AdjustDataFlashTimings{milliseconds(0), milliseconds(0)});
  }

  std::string FileOf(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = File(name);
    WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    // Drains the queue without blocking. The cast assumes every message the writer queues is a
    // CMessageString.
    while (MessagePtr message = texts_.Get(false))
      texts.push_back(static_cast<const CMessageString&>(*message).GetText());
    return texts;
  }

  CKestrelFlash map_;
  CMessageQueue texts_{true};
};

TEST_F(WriteAdjustDataTest, AHundredByteFileGoesIntoTheFirstBytesOfTheBlock) {
  const std::vector<uint8_t> data = RandomBytes(100, 31);
  Write(FileOf("Dokotai.dat", data), &map_);
  const auto commands = TakeHistory();
  // The commands are the mode change (0xFF with second byte 0x66), then 0x00, then the three flash
  // commands. The second byte is only checked for 0xFF, so the other entries' second values are
  // never compared.
  const std::vector<std::pair<int, int>> expected = {{0xFF, 0x66}, {0x00, -1}, {0x2C, 0}, {0x2D, 0}, {0x2E, 0}};
  ASSERT_EQ(commands.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(commands[i].first, expected[i].first) << "command " << i;
    if (expected[i].first == 0xFF) {
      EXPECT_EQ(commands[i].second, expected[i].second);
    }
  }
  EXPECT_TRUE(scanner_->IsBootMode());
  std::vector<uint8_t> expectedFlash = data;
  // The 100 file bytes lead the 64 KiB block at 10080000h, and the rest of the block reads back as
  // erased 0xFF.
  expectedFlash.resize(0x10000, 0xFF);
  EXPECT_EQ(ReadFlash(0x10080000, 0x10000), expectedFlash);
  const std::vector<std::string> texts = Texts();
  const std::vector<std::string> expectedTexts = {
      "Change Boot Mode...", "Touch Scanner...", "Write Flash ...",
      "Write Flash :addres 0x10080000 , write 0/100[byte]", "Read Flash ...",
      "Read Flash :addres 0x10080000 , read 0/100[byte]", "Compare data..."};
  EXPECT_EQ(texts, expectedTexts);
}

TEST_F(WriteAdjustDataTest, ALongFileIsCutAtTheEndOfItsWindow) {
  // The window from 10080000h to 100FFFFFh holds 0x80000 = 512 KiB. The extra 88 KiB of the 600
  // KiB file must be dropped.
  const std::vector<uint8_t> data = RandomBytes(600 * 1024, 32);
  // The block above the window is read first so the test can prove the write left it unchanged.
  const std::vector<uint8_t> above = ReadFlash(0x10100000, 0x10000);
  Write(FileOf("big.dat", data), &map_);
  EXPECT_EQ(ReadFlash(0x10080000, 0x80000), std::vector<uint8_t>(data.begin(), data.begin() + 0x80000))
      << "the last byte written is at 100FFFFFh";
  EXPECT_EQ(ReadFlash(0x10100000, 0x10000), above) << "nothing beyond the window";
}

TEST_F(WriteAdjustDataTest, AScannerInBootModeGetsNoModeChange) {
  scanner_->ChangeBootMode();
  scanner_->SetBootMode(true);
  // Clearing the history here leaves only the write's own commands, and none of them may be the
  // 0xFF mode change.
  TakeHistory();
  Write(FileOf("a.dat", {1, 2, 3}), &map_);
  for (const auto& [opcode, byte2] : TakeHistory()) EXPECT_NE(opcode, 0xFF);
}

struct FailureCase {
  const char* name;
  // For the missing case the path points at a file that is never created.
  std::vector<uint8_t> contents;  // empty: no file at all when missing is set
  bool missing;
  bool withMap;
  std::string text;  // empty: the system's text for a missing file
};

TEST_F(WriteAdjustDataTest, FailuresBeforeAnyFlashCommand) {
  const FailureCase cases[] = {
      {"empty file", {}, false, true, "no memory"},
      {"missing file", {}, true, true, std::strerror(ENOENT)},
      {"no flash map", {1, 2, 3}, false, false, "no flash data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.missing ? File("missing.dat").string() : FileOf("f.dat", c.contents);
    // History is cleared for each case so the check below sees only this case's commands.
    TakeHistory();
    try {
      Write(path, c.withMap ? &map_ : nullptr);
      FAIL() << "must fail";
    } catch (const CCmdError& error) {
      EXPECT_EQ(error.GetErrorText(), c.text);
    }
    for (const auto& [opcode, byte2] : TakeHistory()) {
      EXPECT_TRUE(opcode != 0x2C && opcode != 0x2D && opcode != 0x2E) << "flash command " << opcode;
    }
  }
}

TEST_F(WriteAdjustDataTest, ADifferenceOnReadBackFails) {
  // Flipping bit 3 at 10080010h lands inside the 2000-byte file. The read-back therefore differs
  // from the file, and the compare must fail.
  Control({{"op", "fault"}, {"kind", "flash-bitflip"}, {"address", 0x10080010}, {"bit", 3}});
  try {
    Write(FileOf("a.dat", RandomBytes(2000, 33)), &map_);
    FAIL() << "must fail";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "adjust data file doesn't correspond with read data");
  }
}

}  // namespace
}  // namespace fwtest
