#pragma once
#include <cstdint>
#include <string>

class CMessage;
class CMessageQueue;

// What the firmware load's window shows, kept up to date from the status queue: the bytes
// written and compared, the range of both progress bars, the loading and compare status
// texts and whether the load is still running. The dialog and the command line read the
// queue through this, so they show the same.
class CFirmLoadProgress {
public:
  // What one or more messages changed.
  struct Changes {
    bool written = false;
    bool compared = false;
    bool range = false;
    bool loadingText = false;
    bool compareText = false;
    bool ended = false;

    Changes& operator|=(const Changes& other);
    bool Any() const { return written || compared || range || loadingText || compareText || ended; }
  };

  Changes Apply(const CMessage& message);
  // Takes every message waiting in the queue (without waiting) and applies it.
  Changes Drain(CMessageQueue& statusQueue);

  int64_t GetWriteCount() const { return writeCount_; }
  int64_t GetCompareCount() const { return compareCount_; }
  int64_t GetRange() const { return range_; }
  const std::string& GetLoadingText() const { return loadingText_; }
  const std::string& GetCompareText() const { return compareText_; }
  bool IsLoading() const { return loading_; }

  // "written / range" and "compared / range", as the two counters show them.
  std::string WriteCountText() const;
  std::string CompareCountText() const;

private:
  int64_t writeCount_ = 0;
  int64_t compareCount_ = 0;
  int64_t range_ = 0;
  std::string loadingText_;
  std::string compareText_;
  bool loading_ = true;
};
