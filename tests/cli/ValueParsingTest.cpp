// The value rules behind m410tool's arguments (shared with the GUI's fields).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AcceptedDeviceNames.h"
#include "app/DecimalMillimetres.h"
#include "app/HexField.h"
#include "cli/ArgumentParsing.h"
#include "cli/CliUsageError.h"

namespace {

// One input text and the micrometres it must give, or nullopt when parsing must fail.
struct MillimetreCase {
  const char* text;
  std::optional<int64_t> micrometres;
};

TEST(DecimalMillimetres, ReadsExactDecimalsAndDropsFractionsOfAMicrometre) {
  // The cases show that digits past the third decimal are cut, not rounded ("0.0015" gives 1).
  // Surrounding blanks are trimmed, and one sign is allowed. A leading or trailing dot is fine
  // alone with digits but a bare "." is not. Exponents, units and inner blanks are refused.
  // Example: "355.6" gives 355 * 1000 + 600 = 355600.
  const MillimetreCase cases[] = {
      {"355.6", 355'600},  // floating point would give 355599
      {"355.5", 355'500},
      {"1000", 1'000'000},
      {"1000.1", 1'000'100},
      {"1000.0009", 1'000'000},
      {"0.0015", 1},
      {" 12.3456 ", 12'345},
      {"-1", -1'000},
      {"+2.5", 2'500},
      {".5", 500},
      {"5.", 5'000},
      {"", std::nullopt},
      {".", std::nullopt},
      {"abc", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"--1", std::nullopt},
      {"1 2", std::nullopt},
      {"12mm", std::nullopt},
  };
  for (const MillimetreCase& c : cases) {
    EXPECT_EQ(ParseMillimetresAsMicrometres(c.text), c.micrometres) << '"' << c.text << '"';
  }
}

// Only a bound of 10^15 µm in each direction is checked, so the exact saturated value may change
// without failing this test.
TEST(DecimalMillimetres, HugeNumbersSaturateInsteadOfWrapping) {
  std::optional<int64_t> big = ParseMillimetresAsMicrometres("99999999999999999999999.9");
  ASSERT_TRUE(big);
  EXPECT_GE(*big, 1'000'000'000'000'000);
  std::optional<int64_t> negative = ParseMillimetresAsMicrometres("-99999999999999999999999");
  ASSERT_TRUE(negative);
  EXPECT_LE(*negative, -1'000'000'000'000'000);
}

TEST(HexField, AcceptsOptionalPrefixAndBlanksAndRefusesOverflow) {
  // Leading zeros do not count toward the 32-bit limit ("00000000ffffffff" passes), while nine
  // significant digits overflow. A sign is refused, and so is a prefix with no digits.
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"10000000", 0x1000'0000u},
      {"0x4000", 0x4000u},
      {" 0X4000 ", 0x4000u},
      {"ffffffff", 0xFFFF'FFFFu},
      {"00000000ffffffff", 0xFFFF'FFFFu},
      {"100000000", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"12G", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseHexField(text), value) << '"' << text << '"';
}

TEST(ArgumentParsing, HexBytesArePairsOfDigits) {
  EXPECT_EQ(ParseHexBytesArgument("HEXBYTES", "01A0ff"), (std::vector<uint8_t>{0x01, 0xA0, 0xFF}));
  EXPECT_EQ(ParseHexBytesArgument("HEXBYTES", " 01 a0\tFF "), (std::vector<uint8_t>{0x01, 0xA0, 0xFF}));
  // Blanks may separate pairs but not split one ("0 1"). An odd digit count, no digits at all and
  // a 0x prefix are all usage errors.
  for (const char* bad : {"", "  ", "1", "0 1", "012", "zz", "0x01"}) {
    EXPECT_THROW(ParseHexBytesArgument("HEXBYTES", bad), CliUsageError) << '"' << bad << '"';
  }
}

TEST(ArgumentParsing, LengthsAreDecimalOrPrefixedHexAndPositive) {
  // 4294967296 is accepted, so a length may exceed 32 bits. Zero is refused in both decimal and 0x
  // form, and a trailing "h" is not a hex form.
  EXPECT_EQ(ParseLengthArgument("LEN", "2048"), 2048u);
  EXPECT_EQ(ParseLengthArgument("LEN", "0x800"), 0x800u);
  EXPECT_EQ(ParseLengthArgument("LEN", "4294967296"), 4294967296u);
  for (const char* bad : {"", "0", "0x0", "-1", "12abc", "0x", "800h"}) {
    EXPECT_THROW(ParseLengthArgument("LEN", bad), CliUsageError) << '"' << bad << '"';
  }
  // Address text goes through its own parser but fails with the same CliUsageError.
  EXPECT_THROW(ParseAddressArgument("ADDR", "not-hex"), CliUsageError);
}

TEST(AcceptedDeviceNames, DeviceOptionNarrowsTheList) {
  const std::vector<std::string> all = AcceptedDeviceNames();
  ASSERT_EQ(all, (std::vector<std::string>{"STI\\OSTRA KX-M410 USB", "STI\\OSTRA KX-M400 USB"}));
  // The cases show that an empty text keeps every name, and a model part matches
  // case-insensitively. A text shared by all names keeps all of them. A whole name, even with a "
  // #2" suffix, comes back exactly as given. A text matching no accepted name or model gives an
  // empty list.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", all},
      {"KX-M400", {"STI\\OSTRA KX-M400 USB"}},
      {"kx-m410", {"STI\\OSTRA KX-M410 USB"}},
      {"OSTRA", all},
      {"STI\\OSTRA KX-M400 USB", {"STI\\OSTRA KX-M400 USB"}},
      {"STI\\OSTRA KX-M400 USB #2", {"STI\\OSTRA KX-M400 USB #2"}},
      {"STI\\OSTRA KX-M4", {}},  // wider than an accepted name, not narrower
      {"STI\\OTHER", {}},
      {"KX-M999", {}},
  };
  for (const auto& [wanted, kept] : cases) EXPECT_EQ(NarrowDeviceNames(all, wanted), kept) << wanted;
}

}  // namespace
