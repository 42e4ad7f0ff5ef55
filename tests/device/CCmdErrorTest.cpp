/*
 * Tests CCmdError, the error object built from sense data, a raw code, an origin text or an
 * 80-byte image. Sense builds fixed-format sense bytes, and FromSense turns them into an error.
 * The text fixture installs translator functions through SetTranslator and resets it in TearDown.
 * The tests cover how key, ASC and ASCQ pick a fixed text, the numbered fallback for unknown
 * combinations, appended detail text and localisation with its fallback. They also check the sense
 * accessors, the image layout, the limits of what counts as sense, and use as an exception and as
 * a CMessage copy.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "device/CCmdError.h"
#include "device/CMessage.h"
#include "platform/Translate.h"

namespace {

// Fixed-format sense data: key (with flag bits) at 2, information at 3-6, ASC/ASCQ at 12/13.
std::array<uint8_t, 14> Sense(uint8_t keyByte, uint8_t asc, uint8_t ascq, uint32_t info = 0) {
  std::array<uint8_t, 14> s{};
  s[0] = 0x70;
  s[2] = keyByte;
  // The information field is big-endian: 1000 gives bytes 00 00 03 E8.
  s[3] = static_cast<uint8_t>(info >> 24);
  s[4] = static_cast<uint8_t>(info >> 16);
  s[5] = static_cast<uint8_t>(info >> 8);
  s[6] = static_cast<uint8_t>(info);
  // Byte 7 is the additional length. Six bytes after it make up the 14-byte array.
  s[7] = 6;
  s[12] = asc;
  s[13] = ascq;
  return s;
}

CCmdError FromSense(uint8_t key, uint8_t asc, uint8_t ascq) {
  const auto s = Sense(key, asc, ascq);
  return CCmdError(s.data(), s.size());
}

// Translators are plain functions, so their behaviour is steered through these.
std::string TagEverything(std::string_view key) { return "[" + std::string(key) + "]"; }
// Only the cover-open text translates to empty, so the fallback is tested for one text while the
// others stay untouched.
std::string EmptiesCoverOpen(std::string_view key) {
  return key == "Scanner cover is open." ? std::string() : std::string(key);
}
std::string EmptiesEverything(std::string_view) { return {}; }
// The replacement numbered format carries an extra %s and a %% to show whether it is handed to a
// printf-style call.
std::string ReordersNumbers(std::string_view key) {
  return key == "Unknown error. %d-%d-%d" ? "Fehler %d/%d/%d %s %%" : std::string(key);
}

class CCmdErrorText : public ::testing::Test {
protected:
  // Translators are global, so resetting after each test keeps one test's translator out of the
  // next.
  void TearDown() override { SetTranslator(nullptr); }
};

}  // namespace

TEST_F(CCmdErrorText, SenseTable) {
  struct Case { uint8_t key, asc, ascq; const char* text; };
  // Unknown combinations give the numbered text in decimal: key 5 with ASC 0x25 and ASCQ 0 gives
  // "5-37-0". Key 4 gives the hardware text whatever its ASC. Keys 6, 0 and 2 give the plain text
  // even with an ASC that keys 3 and 5 know.
  const Case cases[] = {
      {5, 0x24, 0x00, "Invalid cdb"},
      {5, 0x20, 0x00, "Invalid operation code"},
      {5, 0x1A, 0x00, "Paramater list length error."},
      {5, 0x26, 0x00, "Invalid field in parameter list."},
      {5, 0x2C, 0x00, "Command sequence error."},
      {5, 0x2C, 0x01, "Too many Windows specified."},
      {5, 0x3A, 0x00, "No page was found in the feeder."},
      {3, 0x3A, 0x00, "No page was found in the feeder."},
      {3, 0x60, 0x00, "Lamp was over."},
      {3, 0x80, 0x00, "Paper jammed in scanner; clear paper and continue."},
      {3, 0x80, 0x01, "Scanner cover is open."},
      {3, 0x80, 0x02, "Paper jammed in scanner; clear paper and continue."},
      {4, 0x00, 0x00, "Scanner hardware problem."},
      {4, 0x44, 0x81, "Scanner hardware problem."},
      {5, 0x25, 0x00, "Unknown error. 5-37-0"},
      {5, 0x24, 0x01, "Unknown error. 5-36-1"},
      {3, 0x80, 0x03, "Unknown error. 3-128-3"},
      {3, 0xFF, 0xFF, "Unknown error. 3-255-255"},
      {6, 0x29, 0x00, "Unknown error."},
      {0, 0x00, 0x00, "Unknown error."},
      {2, 0x3A, 0x00, "Unknown error."},
      // Flag bits above the key (ILI here) do not change the key.
      {0x20 | 3, 0x80, 0x01, "Scanner cover is open."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromSense(c.key, c.asc, c.ascq).GetErrorText(), c.text)
        << int(c.key) << "/" << int(c.asc) << "/" << int(c.ascq);
  }
}

TEST_F(CCmdErrorText, RawDataWithoutSense) {
  // Without sense bytes there is no table lookup. The default and code forms give the plain
  // unknown text, and an origin text is returned unchanged.
  EXPECT_EQ(CCmdError().GetErrorText(), "Unknown error.");
  EXPECT_EQ(CCmdError(0x80004005u).GetErrorText(), "Unknown error.");
  EXPECT_EQ(CCmdError(std::string(".\\Scanner\\ScannerSoftware")).GetErrorText(),
            ".\\Scanner\\ScannerSoftware");

  // An 80-byte image whose request status is neither "completed" nor "with error".
  std::array<uint8_t, 80> image{};
  image[1] = 2;
  image[64 + 2] = 3;
  image[64 + 12] = 0x80;
  image[64 + 13] = 0x01;
  EXPECT_EQ(CCmdError(image).GetErrorText(), "Unknown error.");
  // Request status 1 makes the same bytes at offset 64 count as sense. Status 4 does the same, as
  // SenseQueries shows.
  image[1] = 1;
  EXPECT_EQ(CCmdError(image).GetErrorText(), "Scanner cover is open.");
}

TEST_F(CCmdErrorText, DetailTextIsAppended) {
  CCmdError hardware = FromSense(4, 0, 0);
  hardware.SetDetailText("Main Motor Error");
  EXPECT_EQ(hardware.GetErrorText(), "Scanner hardware problem. - Main Motor Error");

  CCmdError origin(std::string("Lamp Error"));
  origin.SetDetailText("Front");
  EXPECT_EQ(origin.GetErrorText(), "Lamp Error - Front");

  // An empty detail drops the " - " separator too.
  hardware.SetDetailText("");
  EXPECT_EQ(hardware.GetErrorText(), "Scanner hardware problem.");
}

TEST_F(CCmdErrorText, FixedTextsGoThroughTheLocalisation) {
  SetTranslator(&TagEverything);
  EXPECT_EQ(FromSense(3, 0x80, 0x01).GetErrorText(), "[Scanner cover is open.]");
  EXPECT_EQ(FromSense(6, 0, 0).GetErrorText(), "[Unknown error.]");
  EXPECT_EQ(CCmdError().GetErrorText(), "[Unknown error.]");
  // The numbered format itself is translated and the numbers are filled in afterwards. "[Unknown
  // error. %d-%d-%d]" becomes "[Unknown error. 5-37-0]".
  EXPECT_EQ(FromSense(5, 0x25, 0).GetErrorText(), "[Unknown error. 5-37-0]");
  // Origin and detail texts are not fixed texts: they arrive as the thrower wrote them.
  CCmdError origin(std::string("Lamp Error"));
  origin.SetDetailText("Front");
  EXPECT_EQ(origin.GetErrorText(), "Lamp Error - Front");
}

TEST_F(CCmdErrorText, EmptyLocalisationFallsBackToTheNumbers) {
  SetTranslator(&EmptiesCoverOpen);
  // The empty cover-open translation turns that case into its numbers, 3-128-1, while the
  // paper-jam text still translates normally.
  EXPECT_EQ(FromSense(3, 0x80, 0x01).GetErrorText(), "Unknown error. 3-128-1");
  EXPECT_EQ(FromSense(3, 0x80, 0x00).GetErrorText(),
            "Paper jammed in scanner; clear paper and continue.");

  // With everything empty, the untranslated numbered form still says what failed.
  SetTranslator(&EmptiesEverything);
  EXPECT_EQ(FromSense(3, 0x80, 0x01).GetErrorText(), "Unknown error. 3-128-1");
  // Once the numbered format also translates to empty, the untranslated one is used. A
  // default-constructed error fills it with zeros.
  EXPECT_EQ(CCmdError().GetErrorText(), "Unknown error. 0-0-0");
}

TEST_F(CCmdErrorText, LocalisedNumberFormatIsNotAPrintfFormat) {
  // A translation with a stray conversion must not read arguments that are not there.
  SetTranslator(&ReordersNumbers);
  // The three %d are filled in order, %s stays as written and %% becomes a single %.
  EXPECT_EQ(FromSense(5, 0x25, 0).GetErrorText(), "Fehler 5/37/0 %s %");
}

TEST(CCmdError, SenseQueries) {
  // Key byte 0x23 with information 1000 gives size 80 and request status 4. The key is masked to
  // 3, and ASCASCQ is 0x80 shifted up 8 bits plus 0x02, which is 0x8002.
  const auto s = Sense(0x20 | 3, 0x80, 0x02, 1000);
  const CCmdError e(s.data(), s.size());
  EXPECT_TRUE(e.HasSense());
  EXPECT_EQ(e.GetSize(), 80u);
  EXPECT_EQ(e.GetRequestStatus(), 4);
  EXPECT_EQ(e.GetSenseBytes(), s);
  EXPECT_EQ(e.GetSenseKey(), 3);
  EXPECT_EQ(e.GetASC(), 0x80);
  EXPECT_EQ(e.GetASCQ(), 0x02);
  EXPECT_EQ(e.GetASCASCQ(), 0x8002);
  EXPECT_TRUE(e.IsSense(3, 0x80, 0x02));
  EXPECT_FALSE(e.IsSense(3, 0x80, 0x00));
  EXPECT_FALSE(e.IsSense(5, 0x80, 0x02));
  // A short read: ILI set and the residue in the information field.
  EXPECT_TRUE(e.IsILI());
  EXPECT_EQ(e.GetInformation(), 1000u);
  // The code is only set when the error was built from a 32-bit code.
  EXPECT_FALSE(e.GetCode().has_value());

  const CCmdError plain = FromSense(3, 0x80, 0x02);
  EXPECT_FALSE(plain.IsILI());
  EXPECT_EQ(plain.GetInformation(), 0u);
}

TEST(CCmdError, SenseImageLayout) {
  const auto s = Sense(5, 0x24, 0);
  const CCmdError e(s.data(), s.size());
  // The image holds request status 4 in byte 1 and the sense bytes from offset 64 on. Every other
  // byte stays zero.
  std::vector<uint8_t> expected(80, 0);
  expected[1] = 4;
  std::copy(s.begin(), s.end(), expected.begin() + 64);
  EXPECT_EQ(e.Vector(), expected);

  // Sense longer than the image's sense area is cut there; short or missing sense leaves zeros.
  std::vector<uint8_t> longSense(40, 0xAB);
  // Only 16 of the 40 sense bytes fit, at offsets 64 to 79, so byte 63 stays zero.
  const CCmdError cut(longSense.data(), longSense.size());
  EXPECT_EQ(cut.GetSize(), 80u);
  EXPECT_EQ(cut[79], 0xAB);
  EXPECT_EQ(cut[63], 0);
  const uint8_t three[] = {0x70, 0, 0x05};
  const CCmdError shortSense(three, sizeof three);
  EXPECT_EQ(shortSense.GetSenseKey(), 5);
  EXPECT_EQ(shortSense.GetASCASCQ(), 0);
  // A null pointer still makes an image with sense, but all its fields read zero, which maps to
  // the plain unknown text.
  const CCmdError none(nullptr, 14);
  EXPECT_TRUE(none.HasSense());
  EXPECT_EQ(none.GetSenseKey(), 0);
  EXPECT_EQ(none.GetErrorText(), "Unknown error.");
}

TEST(CCmdError, OnlyAnEightyByteImageHasSense) {
  const CCmdError code(0x12345678u);
  EXPECT_EQ(code.GetSize(), 4u);
  EXPECT_EQ(code.GetCode(), 0x12345678u);
  EXPECT_FALSE(code.HasSense());
  EXPECT_EQ(code.GetSenseBytes(), (std::array<uint8_t, 14>{}));

  // Raw bytes that happen to look like sense data at the usual offsets still are not sense.
  CCmdError odd(0xFFFFFFFFu);
  // At 79 bytes the size is one short of an image. Every sense query answers zero or false, and
  // the code is gone once the size is no longer 4.
  odd.SetSize(79);
  odd.Fill(0xFF);
  EXPECT_FALSE(odd.HasSense());
  EXPECT_EQ(odd.GetSenseKey(), 0);
  EXPECT_EQ(odd.GetASC(), 0);
  EXPECT_FALSE(odd.IsILI());
  EXPECT_EQ(odd.GetInformation(), 0u);
  EXPECT_FALSE(odd.IsSense(0, 0, 0));
  EXPECT_FALSE(odd.GetCode().has_value());
}

TEST(CCmdError, ThrownByValueCaughtAsItselfOrStdException) {
  try {
    CCmdError e = FromSense(4, 0, 0);
    e.SetDetailText("Main Motor Error");
    // Throwing copies e. The detail text survives the copy, and what() gives the same text as
    // GetErrorText.
    throw e;
  } catch (const CCmdError& e) {
    EXPECT_EQ(e.GetDetailText(), "Main Motor Error");
  }
  try {
    throw FromSense(3, 0x80, 0x01);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Scanner cover is open.");
  }
}

TEST(CCmdError, TravelsAsAMessageCopy) {
  CCmdError original = FromSense(3, 0x80, 0x00);
  original.SetDetailText("Feed");
  // make_unique copies original, so the later SetDetailText does not reach the message, and
  // dynamic_cast recovers the full error from the base pointer.
  std::unique_ptr<CMessage> message = std::make_unique<CCmdError>(original);
  original.SetDetailText("changed");
  EXPECT_EQ(message->GetType(), kMsgCmdError);
  const auto* error = dynamic_cast<const CCmdError*>(message.get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetErrorText(), "Paper jammed in scanner; clear paper and continue. - Feed");
}
