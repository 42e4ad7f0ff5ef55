#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "adjust/CSumBuf.h"

class CScanner;

// What the monitor reads with: resolution, samples per pixel and the purpose code (255
// for a dark read with the light off, 253 lit).
struct MonitorChoice {
  static constexpr int32_t kLitScanKind = 253;
  static constexpr int32_t kDarkScanKind = 255;
  uint16_t resolution = 300;
  uint16_t samplesPerPixel = 3;
  int32_t scanKind = kLitScanKind;
};

// The sensor monitor's reader: a thread that reads one line each time it is asked
// (RequestLine), with the chosen settings taken over into the scanner's record first. The
// lock serialises the reads with everything else that changes the record (the dialog's
// bars, the file save), so hold Lock() while changing the record's adjustment values.
class CSensorMonitorWorker {
public:
  explicit CSensorMonitorWorker(CScanner& scanner) : scanner_(scanner) {}
  ~CSensorMonitorWorker() { Stop(); }
  CSensorMonitorWorker(const CSensorMonitorWorker&) = delete;
  CSensorMonitorWorker& operator=(const CSensorMonitorWorker&) = delete;

  // Starts the thread, which reads its first line at once.
  void Start();
  // Asks the thread to end and waits for it; nothing when it is not running.
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }
  // Asks for the next line; a request while one is pending is the same request.
  void RequestLine();

  void SetChoice(const MonitorChoice& choice);
  MonitorChoice GetChoice() const;

  // The last line read (empty after a failed read), the settings it was read with, and how
  // many reads have finished, failed ones included.
  CSumBuf LastLine(MonitorChoice* readWith = nullptr) const;
  uint64_t ReadCount() const { return reads_.load(); }
  std::string LastError() const;

  std::mutex& Lock() { return lock_; }

  // One read with the choice taken over into the record: the configured line count when
  // the "Ugoke" value is set, else the profile read. The caller holds Lock() when the
  // worker may be running. Throws CCmdError.
  static void ReadLine(CScanner& scanner, const MonitorChoice& choice, CSumBuf& out);

private:
  void Run();

  CScanner& scanner_;
  std::thread thread_;
  std::mutex lock_;  // the scanner record and the reads
  mutable std::mutex stateMutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  MonitorChoice choice_;
  CSumBuf line_;
  MonitorChoice lineChoice_;
  std::string error_;
  std::atomic<uint64_t> reads_{0};
};
