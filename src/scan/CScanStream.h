#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "scan/CMessageImage.h"
#include "scan/CMessageQueue.h"
#include "scan/CSetting.h"

class CScanner;

// The stream side of the scanner object for scan jobs: the four queues, the preset flag
// and the two worker threads of a job.
//
// A job runs from StartScanThreads to EndScan. The caller posts setting messages, a start
// and an end to the control queue; the reader thread issues the scan commands and posts
// the raw data buffers it reads to the raw queue; the assembler thread turns them into
// image strips on the image queue; the caller collects the strips of a page with
// TakeImage. Every message is deleted exactly once, by the thread that takes it or by
// EndScan.
//
// The sensor layout type that picks the segment tables is the scanner's line-width mode:
// both are the image sensor version.
class CScanStream {
public:
  explicit CScanStream(CScanner& scanner);
  // Ends a job still running.
  ~CScanStream();
  CScanStream(const CScanStream&) = delete;
  CScanStream& operator=(const CScanStream&) = delete;

  CScanner& Scanner() { return scanner_; }
  CMessageQueue& ControlQueue() { return control_; }
  CMessageQueue& RawQueue() { return raw_; }
  CMessageQueue& ImageQueue() { return image_; }
  CMessageQueue& StatusQueue() { return status_; }

  // Set by a caller that issues the scan commands itself: every job is then one page
  // long and the control queue is not looked at.
  void SetPreset(bool preset) { preset_ = preset; }
  bool IsPreset() const { return preset_; }

  // Starts the assembler, then the reader. A job still running is ended first.
  void StartScanThreads();
  // True while a thread of the job has not finished.
  bool ThreadsRunning() const;
  // Blocks until both threads have finished.
  void WaitForThreads();
  // Waits for the threads, then empties the image, raw, control and status-text queues,
  // in that order. A reader still waiting for control messages is told to end.
  void EndScan();
  // Posts the text to the status-text queue and writes it to the debug output.
  void PostStatusText(const std::string& text);

  // Called with the lines collected so far while a page comes in.
  using LineProgress = std::function<void(int64_t lines)>;
  // Collects the strips of the next page and joins them (see CImageCollector). Null when
  // the job ended without a page; a command error of the job is thrown.
  std::unique_ptr<CMessageImage> TakeImage(CSetting& setting, const LineProgress& progress = {});

private:
  CScanner& scanner_;
  CMessageQueue control_;
  CMessageQueue raw_;
  CMessageQueue image_;
  CMessageQueue status_;
  std::atomic<bool> preset_ = false;
  std::thread reader_;
  std::thread assembler_;
  std::atomic<int> running_ = 0;
  bool threadsStarted_ = false;
};
