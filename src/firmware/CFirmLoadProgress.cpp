/*
 * Folds status-queue messages into write and compare counts, a range and two texts. It reports
 * which of them changed, so a display can refresh only those. Drain() empties the queue through
 * Apply(), and the count texts pair each count with the range.
 */
#include "firmware/CFirmLoadProgress.h"

#include <fmt/format.h>

#include "scan/CMessageLong.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

CFirmLoadProgress::Changes& CFirmLoadProgress::Changes::operator|=(const Changes& other) {
  written |= other.written;
  compared |= other.compared;
  range |= other.range;
  loadingText |= other.loadingText;
  compareText |= other.compareText;
  ended |= other.ended;
  return *this;
}

CFirmLoadProgress::Changes CFirmLoadProgress::Apply(const CMessage& message) {
  Changes changes;
  switch (message.GetType()) {
    case kMsgLong: {
      const auto& value = static_cast<const CMessageLong&>(message);
      if (value.GetCode() == kCodeBytesWritten) {
        // Counts accumulate across messages, while the range below replaces the previous one.
        writeCount_ += value.GetValue();
        changes.written = true;
      } else if (value.GetCode() == kCodeBytesCompared) {
        compareCount_ += value.GetValue();
        changes.compared = true;
      } else if (value.GetCode() == kCodeProgressRange) {
        range_ = value.GetValue();
        changes.range = true;
      }
      break;
    }
    case kMsgString: {
      const auto& text = static_cast<const CMessageString&>(message);
      if (text.GetCode() == kCodeStatusText) {
        loadingText_ = text.GetText();
        changes.loadingText = true;
      } else if (text.GetCode() == kCodeCompareText) {
        compareText_ = text.GetText();
        changes.compareText = true;
      }
      break;
    }
    case kMsgEnd:
      loading_ = false;
      changes.ended = true;
      break;
    // Other message types and unknown codes change nothing and report no change.
    default:
      break;
  }
  return changes;
}

CFirmLoadProgress::Changes CFirmLoadProgress::Drain(CMessageQueue& statusQueue) {
  Changes changes;
  while (MessagePtr message = statusQueue.Get(false)) changes |= Apply(*message);
  return changes;
}

// Example: 4096 bytes written with a range of 65536 gives "4096 / 65536".
std::string CFirmLoadProgress::WriteCountText() const { return fmt::format("{} / {}", writeCount_, range_); }

std::string CFirmLoadProgress::CompareCountText() const { return fmt::format("{} / {}", compareCount_, range_); }
