/*
 * Runs one firmware load from file to finished flash. ReadFile decodes the file into records_,
 * checks that some data lands in the flash map and posts an estimated progress range. StartLoad
 * then starts LoadThread, which builds the write blocks into the command queue, waits out the
 * scanner's restart, reopens it and starts FlashWriter on a second thread. After that the load
 * thread queues the compare phase behind the write blocks and waits for the writer's done event.
 * Every ending stores the outcome under mutex_ before the end message goes to the status queue,
 * and loadFinished_ is set last, so a reader who sees the end message also sees the outcome.
 */
#include "firmware/CFirmwareLoader.h"

#include <fmt/format.h>

#include <memory>

#include "app/Log.h"
#include "firmware/BuildFlashBlocks.h"
#include "firmware/CFirmwareFileError.h"
#include "firmware/CFlashMap.h"
#include "firmware/CFlashMapSnapshot.h"
#include "firmware/FlashWriter.h"
#include "firmware/MotFile.h"
#include "platform/Translate.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessagePageStart.h"
#include "scan/CMessageStart.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// The estimated range is rounded up to a multiple of this, for example 10000 bytes gives (10000 +
// 8191) / 8192 * 8192 = 16384.
constexpr uint64_t kRangeGrain = 8192;

MessagePtr Text(int32_t code, std::string_view english) {
  return std::make_unique<CMessageString>(code, Translate(english));
}

// Progress messages carry an int32_t, so larger counts are clamped, for example 3 GiB becomes
// 2147483647.
int32_t ProgressValue(uint64_t bytes) {
  return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
}

// Whether any record has a byte inside one of the map's blocks.
bool AnyRecordInFlash(const CAddressDataList& records, const CFlashMap& map) {
  // Walks the blocks until BlockSize returns 0, the map's end marker. A record counts when its
  // address range and the block's range overlap, and zero-length records never count.
  for (size_t index = 0; map.BlockSize(index) != 0; ++index) {
    const uint64_t start = map.BlockAddress(index);
    const uint64_t end = start + map.BlockSize(index);
    for (size_t i = 0; i < records.GetCount(); ++i) {
      const CAddressData& record = records.GetAt(i);
      if (record.GetLength() > 0 && record.GetAddress() < end && record.GetEndAddress() > start) return true;
    }
  }
  return false;
}

}  // namespace

// The map is copied into a snapshot so that the scanner replacing its own map during the reopen
// cannot change what the load uses. A null map stays null and makes the load fail later.
CFirmwareLoader::CFirmwareLoader(const CFlashMap* flashMap, FirmLoadTimings timings)
    : flashMap_(CFlashMapSnapshot::Of(flashMap)), timings_(timings) {}

// The load thread joins the writer before it ends, so this join leaves no thread of the load
// running.
CFirmwareLoader::~CFirmwareLoader() {
  if (loadThread_.joinable()) loadThread_.join();
}

uint64_t CFirmwareLoader::ReadFile(const std::string& path) {
  statusQueue_.Post(Text(kCodeStatusText, "Reading file..."));
  // Clearing records_ and fileRead_ before the read means that a read that throws leaves StartLoad
  // refusing to start.
  records_.RemoveAll();
  fileRead_ = false;
  const uint64_t bytes = LoadMotFile(records_, path);
  DecodeAllRecords(records_);
  // Without a flash map the check is skipped, and the load thread reports the missing map instead.
  if (flashMap_ && !AnyRecordInFlash(records_, *flashMap_)) {
    records_.RemoveAll();
    throw CFirmwareFileError(CFirmwareFileError::Kind::kNoData, 0,
                             fmt::format("\"{}\" holds no data for the scanner's flash", path));
  }
  WriteLog("Firmware file %s: %llu data bytes in %zu lines\n", path.c_str(), static_cast<unsigned long long>(bytes),
           records_.GetCount());
  // This range is an estimate from the file's data bytes. LoadThread replaces it with the exact
  // block total once the blocks are built.
  statusQueue_.Post(std::make_unique<CMessageLong>(
      kCodeProgressRange, ProgressValue((bytes + kRangeGrain - 1) / kRangeGrain * kRangeGrain)));
  fileRead_ = true;
  return bytes;
}

bool CFirmwareLoader::PrepareBootMode(CScanner& scanner) {
  if (!scanner.IsBootMode()) {
    WriteLog("Restarting the scanner into its boot firmware\n");
    scanner.Boot();
    scanner.SetBootMode(true);
  }
  // The result comes from the scanner object's own flag after the restart, not from anything the
  // scanner reported.
  return scanner.IsBootMode();
}

bool CFirmwareLoader::StartLoad(CScanner& scanner) {
  // A load thread stays joinable until WaitUntilFinished joins it, so a second start is refused
  // even after the first load has ended.
  if (!fileRead_ || loadThread_.joinable()) return false;
  scanner_ = &scanner;
  loadThread_ = std::thread([this] { LoadThread(); });
  return true;
}

// The outcome is stored before the end message is posted, so a window that stops at the end
// message reads kFailureLoading. The exit code is 0, as after a writer failure.
void CFirmwareLoader::FailLoading(const std::string& detail) {
  WriteLog("Failure Loading: %s\n", detail.c_str());
  commandQueue_.Post(std::make_unique<CMessageEnd>());
  commandQueue_.Clear();
  {
    std::lock_guard lock(mutex_);
    outcome_ = Outcome::kFailureLoading;
    failureDetail_ = detail;
    exitCode_ = 0;
  }
  statusQueue_.Post(std::make_unique<CMessageEnd>());
}

void CFirmwareLoader::LoadThread() {
  // The job lives outside the try block because the writer thread holds a reference to it. The
  // join at the bottom must happen before the job goes away, even after an exception.
  std::optional<FlashWriterJob> job;
  try {
    // The wait starts before the blocks are built, so the scanner's restart time overlaps that
    // work.
    minimumWait_.Start(timings_.minimumWait);
    commandQueue_.Post(std::make_unique<CMessageStart>());
    commandQueue_.Post(std::make_unique<CMessagePageStart>());
    if (!flashMap_) {
      FailLoading("the scanner has no flash map");
      loadFinished_.Set();
      return;
    }

    CAddressDataList compareList;
    // BuildFlashBlocks queues the write blocks on the command queue and fills compareList with the
    // blocks to read back. It returns the byte total.
    const uint64_t total = BuildFlashBlocks(*flashMap_, records_, commandQueue_, statusQueue_, compareList);
    {
      std::lock_guard lock(mutex_);
      // The blocks are copied under the lock so that GetBlocks can read them from another thread
      // while the load goes on.
      for (size_t i = 0; i < compareList.GetCount(); ++i) {
        const CAddressData& block = compareList.GetAt(i);
        blocks_.push_back({block.GetAddress(), static_cast<uint32_t>(block.GetLength())});
      }
      totalBytes_ = total;
    }

    minimumWait_.Wait();
    // The scanner restarted into its boot firmware and came back as a new device.
    if (!WaitForScannerReturn(*scanner_, CScanner::kOpenSkipIdentity | CScanner::kOpenBootMode, timings_.reopen)) {
      throw CCmdError(Translate("The scanner did not come back after its restart into the boot firmware."));
    }

    // The event is reset before the writer starts, so the Wait below returns only when this writer
    // has finished.
    doneEvent_.Reset();
    job.emplace(FlashWriterJob{*scanner_, *flashMap_, commandQueue_, statusQueue_, doneEvent_,
                               scannerStatusTexts_, timings_.writerEndWait, 0, std::nullopt, {}});
    // The writer starts while the compare messages are still being queued below. It takes messages
    // in order, so the page end after the write blocks switches it to comparing before the first
    // compare block arrives.
    writerThread_ = std::thread([&job] { FlashWriter(*job); });

    // The exact byte total now replaces the rounded estimate posted by ReadFile.
    statusQueue_.Post(std::make_unique<CMessageLong>(kCodeProgressRange, ProgressValue(total)));
    commandQueue_.Post(Text(kCodeStatusText, "Write data completed."));
    commandQueue_.Post(std::make_unique<CMessagePageEnd>());
    commandQueue_.Post(Text(kCodeCompareText, "Compare data..."));
    commandQueue_.Post(std::make_unique<CMessagePageStart>());
    // The compare blocks are moved out of compareList onto the queue. blocks_ already holds their
    // addresses and sizes.
    for (auto& block : compareList.TakeAll()) commandQueue_.Post(std::move(block));
    commandQueue_.Post(Text(kCodeCompareText, "Compare data completed."));
    commandQueue_.Post(std::make_unique<CMessagePageEnd>());
    commandQueue_.Post(std::make_unique<CMessageEnd>());

    doneEvent_.Wait();
    writerThread_.join();
    records_.RemoveAll();
    // A writer that failed early leaves what was posted after its failure.
    commandQueue_.Clear();

    // The lock is held to the end of the try block, so the exit code and the outcome always change
    // together. After success, failedStep has been cleared by the writer, so the detail stays
    // empty.
    std::lock_guard lock(mutex_);
    exitCode_ = job->result;
    if (job->result == 1) {
      outcome_ = Outcome::kSucceeded;
      WriteLog("Firmware load completed: %llu bytes written and compared\n", static_cast<unsigned long long>(total));
    } else {
      outcome_ = Outcome::kCommandError;
      error_ = job->error;
      failureDetail_ = job->failedStep;
    }
  } catch (const CCmdError& error) {
    WriteLog("Firmware load failed: %s\n", error.GetErrorText().c_str());
    commandQueue_.Clear();
    {
      std::lock_guard lock(mutex_);
      outcome_ = Outcome::kCommandError;
      error_ = error;
      exitCode_ = 0;
    }
    // As in FailLoading, the end message comes only after the outcome is stored.
    statusQueue_.Post(std::make_unique<CMessageEnd>());
  } catch (const std::exception& error) {
    // File, decoding and every other failure before the writer took over.
    FailLoading(error.what());
  }
  // If the writer had already failed, its done event is already set and this wait returns at once.
  if (writerThread_.joinable()) {
    // Only reached when something failed after the writer started: let it finish.
    commandQueue_.Post(std::make_unique<CMessageEnd>());
    doneEvent_.Wait();
    writerThread_.join();
  }
  // Set only after any writer has been joined, so a caller released by loadFinished_ finds no
  // scanner command still running.
  loadFinished_.Set();
}

bool CFirmwareLoader::IsFinished() const { return loadFinished_.IsSet(); }

void CFirmwareLoader::WaitUntilFinished() {
  // Returns at once when no load was started or the thread has already been joined.
  if (!loadThread_.joinable()) return;
  loadFinished_.Wait();
  loadThread_.join();
}

int CFirmwareLoader::GetExitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

CFirmwareLoader::Outcome CFirmwareLoader::GetOutcome() const {
  std::lock_guard lock(mutex_);
  return outcome_;
}

std::optional<CCmdError> CFirmwareLoader::GetCommandError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::string CFirmwareLoader::GetFailureDetail() const {
  std::lock_guard lock(mutex_);
  return failureDetail_;
}

std::vector<CFirmwareLoader::Block> CFirmwareLoader::GetBlocks() const {
  std::lock_guard lock(mutex_);
  return blocks_;
}

uint64_t CFirmwareLoader::GetTotalBytes() const {
  std::lock_guard lock(mutex_);
  return totalBytes_;
}
