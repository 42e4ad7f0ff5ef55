/*
 * Applies setting-code messages to the scan setting record and derives the maximum width and
 * length from it. Apply maps each code to one field and takes the low bits of the value. For the
 * width, length, left and top codes it can compute a maximum or a centred position from fields
 * already in the record. Because of that, order matters: resolutions must arrive before width and
 * length, and width and length before left and top.
 */
#include "scan/CSetting.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "scan/CMessageLong.h"
#include "scan/ScanCodes.h"

namespace {

// resolution x numerator / denominator in integer arithmetic. The product of a 16-bit and a
// 32-bit value needs 64 bits; a result beyond 32 bits (only from nonsense device data)
// is held at the largest width rather than wrapped.
int32_t ScaledMaximum(uint16_t resolution, uint32_t numerator, uint16_t denominator) {
  // A zero denominator gives 0, so a negative width with no denominator set stores width 0.
  if (denominator == 0) return 0;
  // Integer division truncates. For example, resolution 300, numerator 85 and denominator 10 give
  // 25500 / 10 = 2550.
  const uint64_t result = uint64_t{resolution} * numerator / denominator;
  // The clamp holds any result above the largest int32_t at that value instead of letting the cast
  // wrap it.
  return static_cast<int32_t>(std::min<uint64_t>(result, std::numeric_limits<int32_t>::max()));
}

// (maximum - size) / 2, in 64 bits so no window size can overflow it; the result always
// fits 32 bits again.
int32_t Centred(int32_t maximum, int32_t size) {
  // Maximum 2550 and size 2400 give 75. A size larger than the maximum gives a negative offset:
  // 2550 and 3000 give -225, since the division truncates toward zero.
  return static_cast<int32_t>((int64_t{maximum} - size) / 2);
}

// Every group but the saved copy (group 2, index 1).
void FillAllButSavedGroup(uint8_t (&groups)[tagSETTING::kGroupCount][tagSETTING::kGroupBytes],
                          uint8_t value) {
  // Group 1 is skipped, so the saved copy survives kSetAllOffsets and kSetAllGains.
  for (int g = 0; g < tagSETTING::kGroupCount; ++g)
    if (g != 1) std::memset(groups[g], value, tagSETTING::kGroupBytes);
}

}  // namespace

int32_t CSetting::GetMaxWidth() const {
  return ScaledMaximum(record_.xResolution, record_.maxWidthNumerator, record_.maxWidthDenominator);
}

int32_t CSetting::GetMaxLength() const {
  return ScaledMaximum(record_.yResolution, record_.maxLengthNumerator,
                       record_.maxLengthDenominator);
}

int32_t CSetting::GetReadMode() const {
  // The first flag wins, so a record with both flags set reads as 2.
  if (record_.readModeFirst) return 2;
  if (record_.readModeSecond) return 3;
  return 1;
}

bool CSetting::Apply(const CMessageLong& message) { return Apply(message.GetCode(), message.GetValue()); }

bool CSetting::Apply(int32_t code, int32_t value) {
  tagSETTING& r = record_;
  // Each field takes the low bits of the value, as many as it is wide.
  const auto u8 = static_cast<uint8_t>(value);
  const auto u16 = static_cast<uint16_t>(value);
  switch (code) {
    case kSetDuplex: r.duplex = value; break;
    case kSetXResolution: r.xResolution = u16; break;
    case kSetYResolution: r.yResolution = u16; break;
    // Any negative value takes the maximum from the x resolution the record holds at this moment.
    // GetMaxWidth is virtual, so a derived class's narrower maximum applies here.
    case kSetWidth: r.width = value < 0 ? GetMaxWidth() : value; break;
    case kSetLength: r.length = value < 0 ? GetMaxLength() : value; break;
    // Only exactly -1 centres. Other negative values are stored as they are. The centring uses the
    // width already in the record, so width must be applied first.
    case kSetLeft: r.left = value == -1 ? Centred(GetMaxWidth(), r.width) : value; break;
    case kSetTop: r.top = value == -1 ? Centred(GetMaxLength(), r.length) : value; break;
    case kSetBitsPerSample: r.bitsPerSample = u16; break;
    case kSetSamplesPerPixel: r.samplesPerPixel = u16; break;
    case kSetBytesPerLine: r.bytesPerLine = value; break;
    case kSetScanKind: r.scanKind = value; break;
    // Only the low 16 bits are kept, read as a signed value.
    case kSetSpecialReadParameter: r.specialReadParameter = static_cast<int16_t>(value); break;
    case kSetAllOffsets: FillAllButSavedGroup(r.offset, u8); break;
    // The single offset and gain codes touch group 0 only. Front is index 0, back index 1 and
    // green index 2.
    case kSetOffsetFront: r.offset[0][0] = u8; break;
    case kSetOffsetBack: r.offset[0][1] = u8; break;
    case kSetOffsetGreen: r.offset[0][2] = u8; break;
    case kSetAllGains: FillAllButSavedGroup(r.gain, u8); break;
    case kSetGainFront: r.gain[0][0] = u8; break;
    case kSetGainBack: r.gain[0][1] = u8; break;
    case kSetGainGreen: r.gain[0][2] = u8; break;
    // The all-LED codes set entries 0 to 2 only. The opposite LEDs in entries 3 to 5 keep their
    // values.
    case kSetFrontLeds: r.frontLed[0] = r.frontLed[1] = r.frontLed[2] = u16; break;
    case kSetBackLeds: r.backLed[0] = r.backLed[1] = r.backLed[2] = u16; break;
    case kSetFrontLed1: r.frontLed[0] = u16; break;
    case kSetFrontLed2: r.frontLed[1] = u16; break;
    case kSetFrontLed3: r.frontLed[2] = u16; break;
    case kSetBackLed1: r.backLed[0] = u16; break;
    case kSetBackLed2: r.backLed[1] = u16; break;
    case kSetBackLed3: r.backLed[2] = u16; break;
    case kSetFrontOppositeLed1: r.frontLed[3] = u16; break;
    case kSetFrontOppositeLed2: r.frontLed[4] = u16; break;
    case kSetFrontOppositeLed3: r.frontLed[5] = u16; break;
    case kSetBackOppositeLed1: r.backLed[3] = u16; break;
    case kSetBackOppositeLed2: r.backLed[4] = u16; break;
    case kSetBackOppositeLed3: r.backLed[5] = u16; break;
    case kSetFrontExtra: r.frontExtra = u8; break;
    case kSetBackExtra: r.backExtra = u8; break;
    // Only the low byte is stored, so the high byte of both 16-bit entries becomes 0.
    case kSetFrontLeds23: r.frontLed[1] = r.frontLed[2] = u8; break;
    case kSetBackLeds23: r.backLed[1] = r.backLed[2] = u8; break;
    case kSetSingleColour: r.singleColourFront = r.singleColourBack = u8; break;
    case kSetSingleColourFront: r.singleColourFront = u8; break;
    case kSetSingleColourBack: r.singleColourBack = u8; break;
    case kSetExcludedColour: r.excludedColourFront = r.excludedColourBack = u8; break;
    case kSetExcludedColourFront: r.excludedColourFront = u8; break;
    case kSetExcludedColourBack: r.excludedColourBack = u8; break;
    case kSetColourPair: r.colourPairFront = r.colourPairBack = u8; break;
    case kSetColourPairFront: r.colourPairFront = u8; break;
    case kSetColourPairBack: r.colourPairBack = u8; break;
    case kSetReadMode:
      // Value 1 clears both flags. Value 2 sets only the first and value 3 sets only the second,
      // so GetReadMode answers 3 only while the first flag is clear. Any other value changes
      // nothing but still answers true.
      if (value == 1) r.readModeFirst = r.readModeSecond = 0;
      else if (value == 2) r.readModeFirst = 1;
      else if (value == 3) r.readModeSecond = 1;
      break;
    // Codes without a case, including every progress and request code, leave the record untouched.
    default: return false;
  }
  return true;
}
