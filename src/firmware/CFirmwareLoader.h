#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/CCmdError.h"
#include "firmware/CAddressDataList.h"
#include "firmware/CManualResetEvent.h"
#include "firmware/CMinimumWait.h"
#include "firmware/ScannerReturnWait.h"
#include "scan/CMessageQueue.h"

class CFlashMap;
class CScanner;

struct FirmLoadTimings {
  // From the start of the load to the reopen of the scanner in its boot firmware: the
  // scanner needs this long to restart and come back.
  std::chrono::milliseconds minimumWait{4000};
  // The flash writer's pause after its last block.
  std::chrono::milliseconds writerEndWait{2000};
  // The reopen after the minimum wait: tried at once, then again as devices arrive.
  ScannerReturnTimings reopen{std::chrono::milliseconds(0), std::chrono::milliseconds(1000),
                              std::chrono::milliseconds(1000), std::chrono::milliseconds(60000)};
};

// One firmware load, without its window: reads and checks the file, restarts the scanner
// into its boot firmware, and then, on its own threads, builds the flash blocks, waits for
// the scanner to come back, has the blocks written and compared, and reports progress
// through the status queue (see CFirmLoadProgress). The dialog and the command line drive
// it the same way:
//
//   ReadFile (needs no scanner) -> PrepareBootMode(scanner) -> StartLoad(scanner) ->
//   drain StatusQueue() until the end message -> WaitUntilFinished -> GetOutcome.
//
// Every scanner command of the load runs on the load thread (the reopen) and then on the
// writer thread; nothing else may use the scanner until the load has finished.
class CFirmwareLoader {
public:
  enum class Outcome {
    kNotFinished,
    kSucceeded,
    // The file, the flash map or the preparation failed before the writer took over:
    // reported as "Failure Loading".
    kFailureLoading,
    // A command failed (in the load thread, or in the writer, "Data Compare Error"
    // included): reported with the error's text.
    kCommandError,
  };

  struct Block {
    uint32_t address = 0;
    uint32_t size = 0;
  };

  // Without a flash map the load fails. The loader keeps its own copy of the map, so the
  // scanner's map may be given even though the reopen of the load replaces it.
  explicit CFirmwareLoader(const CFlashMap* flashMap, FirmLoadTimings timings = {});
  // Waits for a running load to end.
  ~CFirmwareLoader();
  CFirmwareLoader(const CFirmwareLoader&) = delete;
  CFirmwareLoader& operator=(const CFirmwareLoader&) = delete;

  // The scanner's status-text queue, for the "Read Flash :" texts of the compare phase.
  void SetScannerStatusTexts(CMessageQueue* statusTexts) { scannerStatusTexts_ = statusTexts; }

  // Reads the whole file and decodes every record, so a damaged file is refused before the
  // scanner is touched. Posts "Reading file..." and the estimated range (the data bytes
  // rounded up to 8 KiB) to the status queue. Returns the data bytes of the file. Throws
  // CFirmwareFileError.
  uint64_t ReadFile(const std::string& path);

  // Restarts the scanner into its boot firmware unless the scanner object says it runs it
  // already, and marks the scanner object as in boot mode. Throws CCmdError.
  bool PrepareBootMode(CScanner& scanner);

  // Starts the load thread on the scanner, which must stay alive and unused until the
  // load has finished. Needs a file read with ReadFile; starts nothing otherwise.
  bool StartLoad(CScanner& scanner);

  // Progress, status texts and the end message, for the window (see CFirmLoadProgress).
  CMessageQueue& StatusQueue() { return statusQueue_; }

  bool IsFinished() const;
  void WaitUntilFinished();
  // The load thread's exit code: the writer's result, 1 after success and 0 otherwise.
  int GetExitCode() const;
  Outcome GetOutcome() const;
  // The command error of a kCommandError outcome.
  std::optional<CCmdError> GetCommandError() const;
  // What went wrong, in more words than the message box has ("line 7: the record's
  // checksum does not match its contents", "writing 10010400h"); empty after success.
  std::string GetFailureDetail() const;
  // The blocks being written, in order; known once they are assembled.
  std::vector<Block> GetBlocks() const;
  // The bytes to write (sum of the block sizes); 0 until the blocks are assembled.
  uint64_t GetTotalBytes() const;

private:
  void LoadThread();
  void FailLoading(const std::string& detail);

  CScanner* scanner_ = nullptr;
  const std::unique_ptr<const CFlashMap> flashMap_;
  const FirmLoadTimings timings_;
  CMessageQueue* scannerStatusTexts_ = nullptr;

  CMessageQueue commandQueue_{true};
  CMessageQueue statusQueue_{true};
  CAddressDataList records_;
  bool fileRead_ = false;

  CManualResetEvent doneEvent_;
  CMinimumWait minimumWait_;
  std::thread loadThread_;
  std::thread writerThread_;
  CManualResetEvent loadFinished_;

  mutable std::mutex mutex_;  // guards what follows: written by the load thread, read by anyone
  Outcome outcome_ = Outcome::kNotFinished;
  int exitCode_ = 0;
  std::optional<CCmdError> error_;
  std::string failureDetail_;
  std::vector<Block> blocks_;
  uint64_t totalBytes_ = 0;
};
