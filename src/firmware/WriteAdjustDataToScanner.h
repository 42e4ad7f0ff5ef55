#pragma once
#include <chrono>
#include <cstdint>
#include <string>

class CFlashMap;
class CMessageQueue;
class CScanner;

// Where adjustment data files go in the scanner's flash, and how much of them fits.
inline constexpr uint32_t kAdjustDataFlashAddress = 0x10080000;
inline constexpr uint32_t kAdjustDataFlashSize = 0x80000;

struct AdjustDataFlashTimings {
  // After the switch into the boot firmware.
  std::chrono::milliseconds afterBootModeChange{2000};
  // Between writing a block and reading it back.
  std::chrono::milliseconds beforeReadBack{500};
};

// Copies a data file byte for byte into the scanner's flash from 10080000h (at most 512 KiB;
// a longer file is cut), block by block: erase, write in chunks of 1024 bytes, read back,
// compare. Switches the scanner into its boot firmware first unless the scanner object says
// it runs it already (and marks it so). Progress texts go to the status-text queue when one
// is given, and to the common log.
//
// Throws CCmdError on every failure: a failed command, a file that cannot be opened (the
// system's text for the error) or read ("adjust data file is not be read"), an empty file
// ("no memory"), no flash map ("no flash data"), and a difference on read-back ("adjust
// data file doesn't correspond with read data"). Blocks written before a failure stay
// written.
void WriteAdjustDataToScanner(CScanner& scanner, const std::string& path, const CFlashMap* flashMap,
                              CMessageQueue* statusTexts = nullptr, const AdjustDataFlashTimings& timings = {});
