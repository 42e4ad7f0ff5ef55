/*
 * Reads sensor lines on a worker thread and hands the results to callers on other threads. Start
 * launches Run, which sleeps on wake_ until RequestLine or Stop sets a flag, copies choice_ and
 * reads under lock_. It then publishes the line, its settings and any error for LastLine and
 * LastError. stateMutex_ guards only the flags and results, so the getters never wait for a slow
 * read.
 */
#include "check/CSensorMonitorWorker.h"

#include <exception>

#include "adjust/CAdjustReader.h"
#include "app/CKdvArchiveLong.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "device/CCmdError.h"
#include "scanner/CScanner.h"

// The settings are written into the scanner's record and stay there after the read; the archive
// value picks which of the two reads fills out.
void CSensorMonitorWorker::ReadLine(CScanner& scanner, const MonitorChoice& choice, CSumBuf& out) {
  tagSETTING& r = scanner.Record();
  r.xResolution = choice.resolution;
  r.yResolution = choice.resolution;
  r.samplesPerPixel = choice.samplesPerPixel;
  r.scanKind = choice.scanKind;
  CKdvArchiveLong ugoke;
  LoadArchiveLong(ugoke, profile::kGravelyUgoke);
  CAdjustReader reader(scanner);
  if (ugoke.GetValue() != 0) reader.ReadScanLineSetting(out);
  else reader.ReadScanProfile(out);
}

void CSensorMonitorWorker::Start() {
  // A second Start while running returns at once and does not re-arm the first read.
  if (thread_.joinable()) return;
  {
    std::lock_guard guard(stateMutex_);
    stop_ = false;
    // The first line is read without waiting to be asked.
    requested_ = true;
  }
  thread_ = std::thread([this] { Run(); });
}

void CSensorMonitorWorker::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard guard(stateMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CSensorMonitorWorker::RequestLine() {
  {
    std::lock_guard guard(stateMutex_);
    requested_ = true;
  }
  wake_.notify_all();
}

void CSensorMonitorWorker::SetChoice(const MonitorChoice& choice) {
  std::lock_guard guard(stateMutex_);
  choice_ = choice;
}

MonitorChoice CSensorMonitorWorker::GetChoice() const {
  std::lock_guard guard(stateMutex_);
  return choice_;
}

CSumBuf CSensorMonitorWorker::LastLine(MonitorChoice* readWith) const {
  std::lock_guard guard(stateMutex_);
  if (readWith) *readWith = lineChoice_;
  return line_;
}

std::string CSensorMonitorWorker::LastError() const {
  std::lock_guard guard(stateMutex_);
  return error_;
}

void CSensorMonitorWorker::Run() {
  for (;;) {
    MonitorChoice choice;
    {
      std::unique_lock guard(stateMutex_);
      // The predicate covers spurious wakeups, and stop_ is tested first, so a pending request is
      // dropped once Stop is asked.
      wake_.wait(guard, [this] { return requested_ || stop_; });
      if (stop_) return;
      // Clearing here merges every request made before this point into one read; a request
      // arriving during the read sets the flag again and causes one more read.
      requested_ = false;
      choice = choice_;
    }
    CSumBuf line;
    std::string error;
    {
      // Only the scanner lock is held across the read, so SetChoice and the getters stay
      // responsive meanwhile.
      std::lock_guard scannerGuard(lock_);
      try {
        ReadLine(scanner_, choice, line);
      } catch (const CCmdError& e) {
        line = CSumBuf();
        error = e.GetErrorText();
      } catch (const std::exception& e) {
        // Anything else ends this read, not the process.
        line = CSumBuf();
        error = e.what();
      }
    }
    {
      std::lock_guard guard(stateMutex_);
      line_ = std::move(line);
      lineChoice_ = choice;
      error_ = std::move(error);
    }
    // The count grows after the result is stored, so a caller that sees it change and then calls
    // LastLine gets that read's line.
    ++reads_;
  }
}
