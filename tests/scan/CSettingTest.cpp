/*
 * Tests CSetting, which holds a tagSETTING record and changes it through numbered codes passed to
 * Apply, either inside a CMessageLong or as a code and a value. Each case starts from BaseRecord
 * and compares the whole record afterwards, so a code that touches an extra field fails. The
 * maximum width and length are resolution times a numerator over a denominator. GetMaxWidth is
 * virtual so a subclass can narrow it, and the maxima supply the -1 defaults of width, length,
 * left and top. A copy of a CSetting carries its own record.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "scan/CMessageLong.h"
#include "scan/CSetting.h"
#include "scan/ScanCodes.h"

namespace {

// A record with every field the codes touch set to something recognisable, so that a
// case shows both the field it changes and that it changes nothing else.
tagSETTING BaseRecord() {
  // Value-initialised, so every field not set below is zero.
  tagSETTING r{};
  r.xResolution = 600;
  r.yResolution = 300;
  r.maxWidthNumerator = 11232;  // 5616 pixels at 600 dpi
  r.maxWidthDenominator = 1200;
  r.maxLengthNumerator = 16800;  // 4200 lines at 300 dpi
  r.maxLengthDenominator = 1200;
  r.width = 5000;
  r.length = 3000;
  // Gain and offset bytes encode their group and byte index, and offsets are shifted by 0x80, so a
  // stray write to any single byte shows in the comparison.
  for (int g = 0; g < tagSETTING::kGroupCount; ++g)
    for (int b = 0; b < tagSETTING::kGroupBytes; ++b) {
      r.gain[g][b] = static_cast<uint8_t>(g * 16 + b);
      r.offset[g][b] = static_cast<uint8_t>(0x80 + g * 16 + b);
    }
  for (int i = 0; i < tagSETTING::kLedCount; ++i) {
    r.frontLed[i] = static_cast<uint16_t>(0x1100 + i);
    r.backLed[i] = static_cast<uint16_t>(0x2200 + i);
  }
  // Both read-mode fields start at 1, so the code-53 case can show both of them being cleared.
  r.readModeFirst = 1;
  r.readModeSecond = 1;
  return r;
}

// The scanner narrows the maximum width for its sensor; the setting codes must use the
// narrowed value.
class NarrowedSetting : public CSetting {
public:
  // Takes 512 from whatever the base computes; with BaseRecord that is 5616 - 512 = 5104.
  int32_t GetMaxWidth() const override { return CSetting::GetMaxWidth() - 512; }
};

}  // namespace

TEST(CSetting, ConstructsWithEveryFieldZero) {
  alignas(CSetting) unsigned char storage[sizeof(CSetting)];
  std::memset(storage, 0xFF, sizeof storage);  // what a reused heap block might hold
  // Placement new on memory filled with 0xFF shows that the constructor zeroes every field itself;
  // the explicit destructor call ends the object because nothing else owns this storage.
  auto* s = new (storage) CSetting;
  EXPECT_TRUE(s->Record() == tagSETTING{});
  EXPECT_EQ(s->GetMaxWidth(), 0);  // zero denominators must not divide
  EXPECT_EQ(s->GetMaxLength(), 0);
  s->~CSetting();
}

TEST(CSetting, EachCodeChangesItsFieldOnly) {
  // Each case applies one code and value; the lambda then edits a fresh BaseRecord into the whole
  // record expected, so untouched fields are checked too.
  struct Case { int32_t code; int32_t value; std::function<void(tagSETTING&)> expect; };
  // Worked values: width -1 and -9 both take the maximum 11232 x 600 / 1200 = 5616. Left -1
  // centres to (5616 - 5000) / 2 = 308, and top -1 to (4200 - 3000) / 2 = 600. Code 12 keeps 16
  // bits as signed, so 0x8001 becomes -32767. Code 22 keeps 0x2345 of 0x12345, and codes 37 and 38
  // keep only the low byte 0x34.
  const Case cases[] = {
      {1, 1, [](tagSETTING& r) { r.duplex = 1; }},
      {2, 0x10000 + 300, [](tagSETTING& r) { r.xResolution = 300; }},  // low 16 bits
      {3, 200, [](tagSETTING& r) { r.yResolution = 200; }},
      {4, 4000, [](tagSETTING& r) { r.width = 4000; }},
      {4, -1, [](tagSETTING& r) { r.width = 5616; }},
      {4, -9, [](tagSETTING& r) { r.width = 5616; }},
      {5, 2000, [](tagSETTING& r) { r.length = 2000; }},
      {5, -1, [](tagSETTING& r) { r.length = 4200; }},
      {6, 100, [](tagSETTING& r) { r.left = 100; }},
      {6, -1, [](tagSETTING& r) { r.left = (5616 - 5000) / 2; }},
      {6, -2, [](tagSETTING& r) { r.left = -2; }},  // only -1 centres
      {7, 40, [](tagSETTING& r) { r.top = 40; }},
      {7, -1, [](tagSETTING& r) { r.top = (4200 - 3000) / 2; }},
      {8, 12, [](tagSETTING& r) { r.bitsPerSample = 12; }},
      {9, 3, [](tagSETTING& r) { r.samplesPerPixel = 3; }},
      {10, 15312, [](tagSETTING& r) { r.bytesPerLine = 15312; }},
      {11, 254, [](tagSETTING& r) { r.scanKind = 254; }},
      {12, 0x18001, [](tagSETTING& r) { r.specialReadParameter = -32767; }},
      {13, 0x15A, [](tagSETTING& r) {
         // Code 13 writes only the low byte of its value into nine bytes of groups 0 and 2 to 7;
         // group 1 keeps its old offsets.
         for (int g : {0, 2, 3, 4, 5, 6, 7}) std::memset(r.offset[g], 0x5A, 9);
       }},
      {14, 0x1F1, [](tagSETTING& r) { r.offset[0][0] = 0xF1; }},
      {16, 0xF2, [](tagSETTING& r) { r.offset[0][1] = 0xF2; }},
      {15, 0xF3, [](tagSETTING& r) { r.offset[0][2] = 0xF3; }},
      {17, 0x33, [](tagSETTING& r) {
         // Code 17 fills the same groups of gain with its value in the same way.
         for (int g : {0, 2, 3, 4, 5, 6, 7}) std::memset(r.gain[g], 0x33, 9);
       }},
      {18, 0xE1, [](tagSETTING& r) { r.gain[0][0] = 0xE1; }},
      {20, 0xE2, [](tagSETTING& r) { r.gain[0][1] = 0xE2; }},
      {19, 0xE3, [](tagSETTING& r) { r.gain[0][2] = 0xE3; }},
      {21, 4000, [](tagSETTING& r) { r.frontLed[0] = r.frontLed[1] = r.frontLed[2] = 4000; }},
      {22, 0x12345, [](tagSETTING& r) { r.backLed[0] = r.backLed[1] = r.backLed[2] = 0x2345; }},
      {23, 1, [](tagSETTING& r) { r.frontLed[0] = 1; }},
      {25, 2, [](tagSETTING& r) { r.frontLed[1] = 2; }},
      {27, 3, [](tagSETTING& r) { r.frontLed[2] = 3; }},
      {24, 4, [](tagSETTING& r) { r.backLed[0] = 4; }},
      {26, 5, [](tagSETTING& r) { r.backLed[1] = 5; }},
      {28, 6, [](tagSETTING& r) { r.backLed[2] = 6; }},
      {29, 7, [](tagSETTING& r) { r.frontLed[3] = 7; }},
      {31, 8, [](tagSETTING& r) { r.frontLed[4] = 8; }},
      {33, 9, [](tagSETTING& r) { r.frontLed[5] = 9; }},
      {30, 10, [](tagSETTING& r) { r.backLed[3] = 10; }},
      {32, 11, [](tagSETTING& r) { r.backLed[4] = 11; }},
      {34, 12, [](tagSETTING& r) { r.backLed[5] = 12; }},
      {35, 0x1AB, [](tagSETTING& r) { r.frontExtra = 0xAB; }},
      {36, 0xCD, [](tagSETTING& r) { r.backExtra = 0xCD; }},
      {37, 0x1234, [](tagSETTING& r) { r.frontLed[1] = r.frontLed[2] = 0x34; }},
      {38, 0x1234, [](tagSETTING& r) { r.backLed[1] = r.backLed[2] = 0x34; }},
      {39, 2, [](tagSETTING& r) { r.singleColourFront = r.singleColourBack = 2; }},
      {40, 1, [](tagSETTING& r) { r.singleColourFront = 1; }},
      {41, 3, [](tagSETTING& r) { r.singleColourBack = 3; }},
      {42, 1, [](tagSETTING& r) { r.excludedColourFront = r.excludedColourBack = 1; }},
      {43, 2, [](tagSETTING& r) { r.excludedColourFront = 2; }},
      {44, 3, [](tagSETTING& r) { r.excludedColourBack = 3; }},
      {45, 1, [](tagSETTING& r) { r.colourPairFront = r.colourPairBack = 1; }},
      {46, 4, [](tagSETTING& r) { r.colourPairFront = 4; }},
      {47, 5, [](tagSETTING& r) { r.colourPairBack = 5; }},
      {53, 1, [](tagSETTING& r) { r.readModeFirst = r.readModeSecond = 0; }},
  };
  // A fresh CSetting for each case, so no code's change leaks into the next case.
  for (const Case& c : cases) {
    CSetting s(BaseRecord());
    // Apply must answer true for every code in the table.
    EXPECT_TRUE(s.Apply(CMessageLong(c.code, c.value))) << "code " << c.code;
    tagSETTING want = BaseRecord();
    c.expect(want);
    EXPECT_TRUE(s.Record() == want) << "code " << c.code << " value " << c.value;
  }
}

TEST(CSetting, CodesOutsideTheTableChangeNothing) {
  // The listed codes include gaps inside the numbered range as well as negatives and INT_MIN; for
  // each one Apply answers false and the record stays as built.
  for (int32_t code : {0, 48, 49, 50, 51, 52, 54, 56, 57, 59, 60, -1, 1000, INT_MIN}) {
    CSetting s(BaseRecord());
    EXPECT_FALSE(s.Apply(code, 77)) << "code " << code;
    EXPECT_TRUE(s.Record() == BaseRecord()) << "code " << code;
  }
}

// Centring against the narrowed maximum gives (5104 - 5000) / 2 = 52, and width -1 takes 5104
// rather than 5616, so Apply must go through the virtual GetMaxWidth.
TEST(CSetting, CentringUsesTheNarrowedMaximumWidth) {
  NarrowedSetting s;
  s.Record() = BaseRecord();  // 5616 - 512 = 5104
  s.Apply(kSetWidth, 5000);
  s.Apply(kSetLeft, -1);
  EXPECT_EQ(s.Record().left, 52);
  s.Apply(kSetWidth, -1);
  EXPECT_EQ(s.Record().width, 5104);
}

// With width INT_MIN, 5616 - width exceeds int32. The expectation is computed in 64 bits, (5616 +
// 2147483648) / 2 = 1073744632, which fits.
TEST(CSetting, CentringWithExtremeWidthDoesNotOverflow) {
  CSetting s(BaseRecord());
  s.Record().width = INT_MIN;
  s.Apply(kSetLeft, -1);
  EXPECT_EQ(s.Record().left, static_cast<int32_t>((5616LL - INT_MIN) / 2));
}

// As the cases trace it, an empty sequence leaves mode 1, and values 1 and 2 always take effect. A
// 3 takes effect unless the mode is 2, so 2 then 3 stays 2, while 1 then 3 gives 3. A 7 is
// ignored.
TEST(CSetting, ReadModeFollowsCode53) {
  struct Case { std::vector<int32_t> values; int32_t mode; };
  const Case cases[] = {
      {{}, 1}, {{2}, 2}, {{3}, 3}, {{3, 2}, 2}, {{2, 3}, 2}, {{2, 3, 1}, 1}, {{3, 7}, 3}, {{1, 3}, 3},
  };
  for (const Case& c : cases) {
    CSetting s;
    for (int32_t v : c.values) s.Apply(kSetReadMode, v);
    EXPECT_EQ(s.GetReadMode(), c.mode) << "after " << c.values.size() << " values";
  }
}

// Each maximum is resolution x numerator / denominator, rounded down: 600 x 11232 / 1200 = 5616,
// 300 x 10368 / 1200 = 2592, and 100 x 11233 / 1200 = 936.08 gives 936. A zero resolution or
// denominator gives 0, and a product beyond int32 is held at INT_MAX.
TEST(CSetting, MaximumSizes) {
  struct Case { uint16_t resolution; uint32_t numerator; uint16_t denominator; int32_t max; };
  const Case cases[] = {
      {600, 11232, 1200, 5616},
      {300, 10368, 1200, 2592},
      {200, 11232, 1200, 1872},  // 1872.0
      {100, 11233, 1200, 936},   // rounds down
      {0, 11232, 1200, 0},
      {600, 11232, 0, 0},                          // no geometry read yet
      {65535, 0xFFFFFFFFu, 1, INT_MAX},            // held, not wrapped
  };
  for (const Case& c : cases) {
    CSetting s;
    s.Record().xResolution = c.resolution;
    s.Record().maxWidthNumerator = c.numerator;
    s.Record().maxWidthDenominator = c.denominator;
    // Length uses the y fields with the same numbers, so both maxima must agree in each case.
    s.Record().yResolution = c.resolution;
    s.Record().maxLengthNumerator = c.numerator;
    s.Record().maxLengthDenominator = c.denominator;
    EXPECT_EQ(s.GetMaxWidth(), c.max) << c.resolution << " " << c.numerator << "/" << c.denominator;
    EXPECT_EQ(s.GetMaxLength(), c.max);
  }
}

// Copying a NarrowedSetting into a plain CSetting slices off the override but copies the record;
// later Apply calls on the source do not reach the copy.
TEST(CSetting, CopiesAreIndependent) {
  NarrowedSetting scanner;
  scanner.Apply(kSetXResolution, 600);
  const CSetting copy(scanner);  // what the scan threads work on
  scanner.Apply(kSetXResolution, 300);
  EXPECT_EQ(copy.Record().xResolution, 600);
  EXPECT_EQ(scanner.Record().xResolution, 300);
}
