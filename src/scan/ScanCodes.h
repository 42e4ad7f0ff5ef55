#pragma once
#include <cstdint>

// Codes carried by long-value messages. Codes 1-47 and 53 change one field of the scan
// setting record when the message is applied to it; the others are progress and page
// descriptions that only travel through the queues.
enum ESettingCode : int32_t {
  kSetDuplex = 1,
  kSetXResolution = 2,
  kSetYResolution = 3,
  kSetWidth = 4,   // negative: the maximum width
  kSetLength = 5,  // negative: the maximum length
  kSetLeft = 6,    // -1: centred in the maximum width
  kSetTop = 7,     // -1: centred in the maximum length
  kSetBitsPerSample = 8,
  kSetSamplesPerPixel = 9,
  kSetBytesPerLine = 10,
  kSetScanKind = 11,
  kSetSpecialReadParameter = 12,
  kSetAllOffsets = 13,  // every offset group but the saved copy
  kSetOffsetFront = 14,
  kSetOffsetGreen = 15,  // third byte: odd pixels or green
  kSetOffsetBack = 16,
  kSetAllGains = 17,  // every gain group but the saved copy
  kSetGainFront = 18,
  kSetGainGreen = 19,
  kSetGainBack = 20,
  kSetFrontLeds = 21,
  kSetBackLeds = 22,
  kSetFrontLed1 = 23,
  kSetBackLed1 = 24,
  kSetFrontLed2 = 25,
  kSetBackLed2 = 26,
  kSetFrontLed3 = 27,
  kSetBackLed3 = 28,
  kSetFrontOppositeLed1 = 29,
  kSetBackOppositeLed1 = 30,
  kSetFrontOppositeLed2 = 31,
  kSetBackOppositeLed2 = 32,
  kSetFrontOppositeLed3 = 33,
  kSetBackOppositeLed3 = 34,
  kSetFrontExtra = 35,
  kSetBackExtra = 36,
  kSetFrontLeds23 = 37,  // LED values 2 and 3, low byte of the value
  kSetBackLeds23 = 38,
  kSetSingleColour = 39,
  kSetSingleColourFront = 40,
  kSetSingleColourBack = 41,
  kSetExcludedColour = 42,
  kSetExcludedColourFront = 43,
  kSetExcludedColourBack = 44,
  kSetColourPair = 45,
  kSetColourPairFront = 46,
  kSetColourPairBack = 47,
  kSetReadMode = 53,  // 1 clears both read mode flags, 2 sets the first, 3 the second
};

// Codes of long-value and string messages that describe progress rather than settings.
enum EStreamCode : int32_t {
  kCodeBytesWritten = 49,
  kCodeBytesCompared = 51,
  kCodeProgressRange = 52,
  kCodeStatusText = 56,
  kCodeCompareText = 57,
};

// Codes of the requests (message type 12) the reader thread executes between pages.
enum ERequestCode : int32_t {
  kRequestMessageBox = 59,
  kRequestObjectPosition = 60,
};
