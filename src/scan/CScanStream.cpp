#include "scan/CScanStream.h"

#include <iostream>

#include "scan/CImageCollector.h"
#include "scan/CMessageEnd.h"
#include "scan/CScanAssembler.h"
#include "scan/CScanReader.h"
#include "scanner/CScanner.h"

CScanStream::CScanStream(CScanner& scanner) : scanner_(scanner) {}

CScanStream::~CScanStream() { EndScan(); }

void CScanStream::StartScanThreads() {
  if (threadsStarted_) EndScan();
  // Both threads start from the record as it is now; the assembler's copy is made here so
  // that it does not race the reader's first changes to the record.
  const CSetting setting(scanner_.Record());
  const int layoutType = scanner_.GetLineWidthMode();
  running_ = 2;
  threadsStarted_ = true;
  assembler_ = std::thread([this, setting, layoutType] {
    CScanAssembler(*this, setting, layoutType).Run();
    --running_;
  });
  reader_ = std::thread([this] {
    CScanReader(*this).Run();
    --running_;
  });
}

bool CScanStream::ThreadsRunning() const { return running_ > 0; }

void CScanStream::WaitForThreads() {
  if (reader_.joinable()) reader_.join();
  if (assembler_.joinable()) assembler_.join();
}

void CScanStream::EndScan() {
  if (threadsStarted_ && ThreadsRunning()) {
    // A reader waiting for the caller's next page (or start) is told that the job is over;
    // once the reader has ended, the message is cleared with the rest of the queue.
    control_.Post(std::make_unique<CMessageEnd>());
  }
  WaitForThreads();
  threadsStarted_ = false;
  image_.Clear();
  raw_.Clear();
  control_.Clear();
  status_.Clear();
}

void CScanStream::PostStatusText(const std::string& text) {
  status_.PostText(text);
  std::clog << text << '\n';
}

std::unique_ptr<CMessageImage> CScanStream::TakeImage(CSetting& setting, const LineProgress& progress) {
  return CImageCollector(image_, setting).TakeImage(progress);
}
