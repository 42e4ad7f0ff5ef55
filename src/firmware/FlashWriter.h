#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "device/CCmdError.h"

class CFlashMap;
class CManualResetEvent;
class CMessageQueue;
class CScanner;

// What the flash writer works with and what it leaves behind.
struct FlashWriterJob {
  CScanner& scanner;
  const CFlashMap& flashMap;
  CMessageQueue& commandQueue;
  CMessageQueue& statusQueue;
  CManualResetEvent& doneEvent;
  // The scanner's status-text queue for the "Read Flash :" texts of the compare phase;
  // without one they go to the log only.
  CMessageQueue* statusTexts = nullptr;
  // How long the writer lingers after the end message before it reports success.
  std::chrono::milliseconds endWait{2000};

  // 1 after success, 0 after a failure.
  int result = 0;
  // The failure, as the user is shown it.
  std::optional<CCmdError> error;
  // What the writer was doing when it failed ("writing 10010400h"), for the log and for
  // front ends that say more than the error text.
  std::string failedStep;
};

// The flash writer thread: takes the messages of the command queue in order. Blocks before
// the first page end are erased and written in chunks of 1024 bytes (progress code 49 per
// chunk, log line "Address : %Xh" per chunk); blocks after it are read back in chunks and
// compared (code 51 per equal chunk; a difference fails with "Data Compare Error"). Strings
// are forwarded to the status queue, and so is the end message, which ends the writer with
// success.
//
// On a scanner that was running its application firmware when it was opened, the first
// block waiting in the queue that starts in the map's first-erase range is erased before
// anything else.
//
// Any failure keeps the error in the job, empties the command queue and posts the end
// message to the status queue. Either way the done event is set last. Returns the result.
int FlashWriter(FlashWriterJob& job);
