// Reading S-record files: which lines carry data, where the bytes go, and when a damaged
// line is noticed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include <fmt/format.h>

#include "SRecordText.h"
#include "firmware/CFirmwareFileError.h"
#include "firmware/MotFile.h"

namespace fwtest {
namespace {

// Lowercases every character from index 2 on, so the record type such as "S1" keeps its capital
// while the count, address, data and checksum digits turn lowercase.
std::string LowerHex(std::string line) {
  for (size_t i = 2; i < line.size(); ++i) line[i] = static_cast<char>(std::tolower(line[i]));
  return line;
}

// One parsing case: the name becomes the test's suffix, and address and length are what
// ParseSRecord must report for the line.
struct ParseCase {
  const char* name;
  std::string line;
  uint32_t address;
  size_t length;
};

class ParseSRecordTest : public ::testing::TestWithParam<ParseCase> {};

// Parsing alone fills in address and length; decoding afterwards must succeed and yield exactly as
// many bytes as the parsed length, so the two steps agree on every case, including those that
// carry no data.
TEST_P(ParseSRecordTest, AddressAndLengthComeFromTheLine) {
  const ParseCase& c = GetParam();
  CAddressData record;
  ParseSRecord(record, c.line);
  EXPECT_EQ(record.GetAddress(), c.address);
  EXPECT_EQ(record.GetLength(), c.length);
  EXPECT_FALSE(record.IsDecoded()) << "parsing must not decode";
  EXPECT_NO_THROW(DecodeData(record));
  EXPECT_EQ(record.Data().GetSize(), c.length);
}

// Only the uppercase types 1, 2 and 3 give an address and length; a lowercase type, the S0, S5, S7
// and S9 records, a line under six characters and an empty line all give 0 and 0. NoDataBytes is
// "S1030100FB": count 3 covers two address bytes and the checksum, so the address is kept with
// length 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseSRecordTest,
    ::testing::Values(
        ParseCase{"S1", SRecordLine(1, 0x1234, {1, 2, 3}), 0x1234, 3},
        ParseCase{"S2", SRecordLine(2, 0x123456, {1, 2, 3, 4}), 0x123456, 4},
        ParseCase{"S3", SRecordLine(3, 0x10000000, std::vector<uint8_t>(16, 0xA5)), 0x10000000, 16},
        // The type is matched as it stands; the hex digits in either case.
        ParseCase{"LowerCaseType", "s1" + SRecordLine(1, 0xABCD, {0xEF}).substr(2), 0, 0},
        ParseCase{"LowerCaseHex", LowerHex(SRecordLine(1, 0xABCD, {0xEF, 0xBA})), 0xABCD, 2},
        ParseCase{"HeaderS0", "S00F000068656C6C6F202020202000003C", 0, 0},
        ParseCase{"CountS5", "S5030001FB", 0, 0},
        ParseCase{"StartS7", "S70510000000EA", 0, 0},
        ParseCase{"StartS9", "S9030000FC", 0, 0},
        ParseCase{"ShorterThanSix", "S1030", 0, 0},
        ParseCase{"EmptyLine", "", 0, 0},
        ParseCase{"NoDataBytes", SRecordLine(1, 0x100, {}), 0x100, 0}),
    [](const auto& info) { return info.param.name; });

// The bytes 00h, 7Fh, 80h and FFh span both ends of the byte range and the high-bit boundary, so a
// decoder that mishandles the top bit shows here.
TEST(DecodeDataTest, BytesAndChecksum) {
  CAddressData record;
  ParseSRecord(record, SRecordLine(3, 0x10000010, {0x00, 0x7F, 0x80, 0xFF}));
  DecodeData(record);
  ASSERT_TRUE(record.IsDecoded());
  EXPECT_EQ(record.Data().Vector(), (std::vector<uint8_t>{0x00, 0x7F, 0x80, 0xFF}));
  EXPECT_TRUE(record.GetSourceText().empty()) << "the text is not kept once decoded";
}

struct DamagedCase {
  const char* name;
  std::string line;
};

class DamagedLineTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLineTest, ReadsButFailsWhenDecoded) {
  CAddressData record;
  // Parsing sits outside the try, so a throw from it fails the test instead of passing as the
  // expected error; 7 is the line number the error must carry.
  ParseSRecord(record, GetParam().line, 7);
  try {
    DecodeData(record);
    FAIL() << "a damaged line must not decode";
  } catch (const CFirmwareFileError& error) {
    EXPECT_EQ(error.GetKind(), CFirmwareFileError::Kind::kRecord);
    EXPECT_EQ(error.GetLineNumber(), 7u);
    EXPECT_NE(std::string(error.what()).find("line 7"), std::string::npos) << error.what();
  }
}

// Swaps the last two hex digits for the given ones: "S1061000010203E3" with "00" becomes
// "S106100001020300", whose sum no longer matches.
std::string WithChecksum(std::string line, const char* checksum) {
  return line.substr(0, line.size() - 2) + checksum;
}

// Every line here parses without complaint and fails only in DecodeData: a wrong checksum, an odd
// number of data digits, a non-hex digit in the data or the address, and an S3 line with four
// address digits where it needs eight.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLineTest,
    ::testing::Values(
        DamagedCase{"WrongChecksum", WithChecksum(SRecordLine(1, 0x1000, {1, 2, 3}), "00")},
        DamagedCase{"OddDataDigits", "S10500000102034F4"},
        DamagedCase{"DataNotHex", "S10500000G0203F4"},
        DamagedCase{"AddressNotHex", "S1050X00010203F4"},
        DamagedCase{"TooShortForItsAddress", "S3051000"},
        // Changing a data byte breaks the checksum even though the line is well formed.
        DamagedCase{"ChangedDataByte", [] {
                      std::string line = SRecordLine(1, 0x2000, {0x10, 0x20});
                      // Characters 0 to 7 are the type, the count and four address digits, so
                      // index 8 is the high digit of the first data byte: 10h becomes 90h while
                      // the old checksum stays.
                      line[8] = '9';
                      return line;
                    }()}),
    [](const auto& info) { return info.param.name; });

TEST(DecodeDataTest, TheCountFieldOnlyTakesPartInTheChecksum) {
  // The count says 0x10 bytes follow, but the length comes from the line; the checksum is
  // made with the count as it stands.
  std::string line = SRecordLine(1, 0x3000, {0xAA, 0xBB});
  const unsigned sum = 0x10 + 0x30 + 0x00 + 0xAA + 0xBB;
  // The original "S1053000AABB" plus checksum is cut after "S105" and before its last two digits,
  // giving "S1103000AABB" and a new checksum: 10h+30h+00h+AAh+BBh = 1A5h, low byte A5h, inverted
  // 5Ah.
  line = "S110" + line.substr(4, line.size() - 6) + fmt::format("{:02X}", static_cast<uint8_t>(~sum));
  CAddressData record;
  ParseSRecord(record, line);
  EXPECT_EQ(record.GetLength(), 2u);
  EXPECT_NO_THROW(DecodeData(record));
}

// Each test gets its own folder named from the process id and the test name, so concurrent test
// processes and separate tests don't share files; TearDown removes it with its contents.
class LoadMotFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mot-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// The file mixes CR LF and LF endings and holds five records, of which S0 and S7 carry no data
// bytes, so the total counts only the 16, 3 and 2 bytes of the S3, S1 and S2 lines.
TEST_F(LoadMotFileTest, OneRecordPerLineAndTheTotalOfTheDataBytes) {
  const std::string text = "S00F000068656C6C6F202020202000003C\r\n" +
                           SRecordLine(3, 0x10000000, std::vector<uint8_t>(16, 1)) + "\r\n" +
                           SRecordLine(1, 0x4000, {1, 2, 3}) + "\n" + "S70510000000EA\n" +
                           SRecordLine(2, 0x20000, {9, 9});  // no line end after the last line
  WriteTextFile(dir_ / "a.mot", text);
  CAddressDataList records;
  EXPECT_EQ(LoadMotFile(records, (dir_ / "a.mot").string()), 16u + 3u + 2u);
  ASSERT_EQ(records.GetCount(), 5u);
  EXPECT_EQ(records.GetAt(0).GetLength(), 0u) << "the S0 header adds nothing";
  EXPECT_EQ(records.GetAt(1).GetAddress(), 0x10000000u);
  // Line numbers start at 1: record index 2 is the S1 line, the file's third line.
  EXPECT_EQ(records.GetAt(2).GetLineNumber(), 3u);
  EXPECT_EQ(records.GetAt(4).GetAddress(), 0x20000u);
  for (size_t i = 0; i < records.GetCount(); ++i) EXPECT_FALSE(records.GetAt(i).IsDecoded());
  // CR LF line ends leave no stray character in the data.
  EXPECT_NO_THROW(DecodeAllRecords(records));
}

// Both lines load and count toward the total of 2 bytes; the bad checksum on the second line is
// only found by DecodeAllRecords, which reports that line's number.
TEST_F(LoadMotFileTest, ADamagedLineLoadsAndFailsOnlyWhenDecoded) {
  WriteTextFile(dir_ / "b.mot", SRecordLine(1, 0x4000, {1}) + "\n" +
                                    WithChecksum(SRecordLine(1, 0x4001, {2}), "00") + "\n");
  CAddressDataList records;
  EXPECT_EQ(LoadMotFile(records, (dir_ / "b.mot").string()), 2u);
  try {
    DecodeAllRecords(records);
    FAIL() << "line 2 is damaged";
  } catch (const CFirmwareFileError& error) {
    EXPECT_EQ(error.GetLineNumber(), 2u);
  }
}

// 200000 bytes at 32 per S3 line make 6250 lines; the joined data equals the input only if records
// come back in file order with no byte lost at a buffer boundary.
TEST_F(LoadMotFileTest, LongLinesAcrossReadBuffers) {
  // Many lines, so lines straddle the reader's buffer boundaries.
  const std::vector<uint8_t> data = RandomBytes(200'000, 5);
  WriteTextFile(dir_ / "c.mot", SRecordLines(0x10000000, data));
  CAddressDataList records;
  EXPECT_EQ(LoadMotFile(records, (dir_ / "c.mot").string()), data.size());
  DecodeAllRecords(records);
  std::vector<uint8_t> joined;
  for (size_t i = 0; i < records.GetCount(); ++i) {
    const auto& bytes = records.GetAt(i).Data().Vector();
    joined.insert(joined.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(joined, data);
}

// Opening a file that doesn't exist must throw an open-kind error whose number is the system's
// ENOENT; FAIL is reached only if LoadMotFile returns.
TEST_F(LoadMotFileTest, AFileThatCannotBeOpenedCarriesTheSystemErrorNumber) {
  CAddressDataList records;
  try {
    LoadMotFile(records, (dir_ / "missing.mot").string());
    FAIL();
  } catch (const CFirmwareFileError& error) {
    EXPECT_EQ(error.GetKind(), CFirmwareFileError::Kind::kOpen);
    EXPECT_EQ(error.GetErrorNumber(), ENOENT);
  }
}

}  // namespace
}  // namespace fwtest
