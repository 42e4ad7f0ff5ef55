/*
 * Turns a failed scanner command into user-facing text. The constructors shape the buffer into a
 * request image, a 4-byte code, or nothing plus an origin text. The sense getters read fixed
 * offsets of the image, and GetErrorText picks a message from the status, the sense table and the
 * key. Every sense getter checks HasSense first, so a buffer of any other size answers zero
 * instead of throwing from the bounds-checked reads. what() keeps its text in a mutable member so
 * the returned pointer outlives the call.
 */
#include "device/CCmdError.h"

#include <algorithm>
#include <string_view>

#include "platform/Translate.h"

namespace {

constexpr std::string_view kUnknownError = "Unknown error.";
constexpr std::string_view kUnknownErrorNumbered = "Unknown error. %d-%d-%d";

struct SenseText {
  uint8_t key;
  uint8_t asc;
  uint8_t ascq;
  std::string_view text;
};

// Matched on exact key, ASC and ASCQ, and the first match wins; the same ASC/ASCQ appears under
// keys 3 and 5 because the key is part of the match.
constexpr SenseText kSenseTexts[] = {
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
};
constexpr uint8_t kKeyHardwareError = 4;
constexpr std::string_view kHardwareProblem = "Scanner hardware problem.";

// Substitutes the three numbers for the "%d" markers in order ("%%" gives "%"). Done by
// hand rather than with printf because the format may come from a localisation file.
std::string FormatNumbered(std::string_view format, const int (&numbers)[3]) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last character fails this test and is copied as it is.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 'd') {
        // A "%d" beyond the third is consumed with no output.
        if (next < 3) out += std::to_string(numbers[next++]);
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

CCmdError::CCmdError(std::span<const uint8_t, kRequestImageSize> requestImage)
    : CMsgBuffer(requestImage.data(), requestImage.size()) {}

// Status byte 1 is set whatever the sense; copying at most 16 bytes keeps a longer sense from
// running past the 80-byte image.
CCmdError::CCmdError(const uint8_t* sense, size_t senseLength) : CMsgBuffer(kRequestImageSize) {
  GetData()[kStatusOffset] = kStatusCompletedWithError;
  if (sense != nullptr)
    std::copy_n(sense, std::min(senseLength, kSenseAreaSize), GetData() + kSenseOffset);
}

CCmdError::CCmdError(uint32_t code) : CMsgBuffer(4) { Set32(0, code); }

CCmdError::CCmdError(std::string originText) : origin_(std::move(originText)) {}

uint8_t CCmdError::SenseByte(size_t index) const {
  return HasSense() ? GetData()[kSenseOffset + index] : 0;
}

std::array<uint8_t, CCmdError::kSenseSize> CCmdError::GetSenseBytes() const {
  std::array<uint8_t, kSenseSize> sense{};
  if (HasSense()) std::copy_n(GetData() + kSenseOffset, kSenseSize, sense.begin());
  return sense;
}

uint8_t CCmdError::GetRequestStatus() const { return HasSense() ? GetData()[kStatusOffset] : 0; }
uint8_t CCmdError::GetSenseKey() const { return SenseByte(2) & 0x0F; }
uint8_t CCmdError::GetASC() const { return SenseByte(12); }
uint8_t CCmdError::GetASCQ() const { return SenseByte(13); }
uint16_t CCmdError::GetASCASCQ() const {
  return static_cast<uint16_t>((GetASC() << 8) | GetASCQ());
}

bool CCmdError::IsSense(uint8_t key, uint8_t asc, uint8_t ascq) const {
  return HasSense() && GetSenseKey() == key && GetASC() == asc && GetASCQ() == ascq;
}

bool CCmdError::IsILI() const { return (SenseByte(2) & 0x20) != 0; }

// Sense bytes 3 to 6, read big-endian.
uint32_t CCmdError::GetInformation() const {
  return HasSense() ? Get32(kSenseOffset + 3) : 0;
}

std::optional<uint32_t> CCmdError::GetCode() const {
  if (GetSize() != 4) return std::nullopt;
  return Get32(0);
}

// Example: key 5, ASC 25h, ASCQ 0 has no table entry, so the key-3-or-5 branch gives "Unknown
// error. 5-37-0", with the numbers in decimal.
std::string CCmdError::GetErrorText() const {
  const int numbers[3] = {GetSenseKey(), GetASC(), GetASCQ()};
  // A fixed text the localisation leaves empty still has to say something: the numbers.
  auto numbered = [&] {
    std::string format = Translate(kUnknownErrorNumbered);
    if (format.empty()) format = kUnknownErrorNumbered;
    return FormatNumbered(format, numbers);
  };
  auto fixed = [&](std::string_view text) {
    std::string translated = Translate(text);
    return translated.empty() ? numbered() : translated;
  };

  std::string text;
  if (!HasSense()) {
    text = origin_.empty() ? fixed(kUnknownError) : origin_;
  } else if (const uint8_t status = GetRequestStatus();
             status != kStatusCompleted && status != kStatusCompletedWithError) {
    // Any other status skips the sense lookup entirely.
    text = fixed(kUnknownError);
  } else {
    const uint8_t key = GetSenseKey();
    const auto entry = std::find_if(std::begin(kSenseTexts), std::end(kSenseTexts), [&](auto& e) {
      return e.key == key && e.asc == GetASC() && e.ascq == GetASCQ();
    });
    if (entry != std::end(kSenseTexts))
      text = fixed(entry->text);
    else if (key == kKeyHardwareError)
      text = fixed(kHardwareProblem);
    else if (key == 3 || key == 5)
      text = numbered();
    else
      text = fixed(kUnknownError);
  }

  // The detail is appended to whichever text was chosen, the numbered fallback included.
  if (!detail_.empty()) text += " - " + detail_;
  return text;
}

const char* CCmdError::what() const noexcept {
  try {
    whatText_ = GetErrorText();
    return whatText_.c_str();
  } catch (...) {
    return "Unknown error.";
  }
}
