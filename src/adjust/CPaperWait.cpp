/*
 * Waits for a sheet to arrive at or to leave the paper sensors by polling the scanner's sensor
 * status word until the expected bits are set or cleared. The optional animation callback is told
 * only when the running state changes. Every failure (no paper, cover open or timeout) stops the
 * animation, shows a translated message box and returns false.
 */
#include "adjust/CPaperWait.h"

#include <thread>

#include "app/Operator.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {
constexpr size_t kSensorStatusBytes = 4;
constexpr const char* kTimeoutText = "Not Paper or Jam Error or Too Short.";
}  // namespace

CPaperWait::CPaperWait(CScanner& scanner, Animation animation, std::chrono::milliseconds pollInterval)
    : scanner_(scanner), animation_(std::move(animation)), pollInterval_(pollInterval) {}

// The word is the 32-bit value at the start of a four-byte status read.
uint32_t CPaperWait::ReadSensorWord() { return scanner_.ReadSensorStatus(kSensorStatusBytes).Get32(0); }

void CPaperWait::Animate(bool running) {
  // Skips calls that would not change the state, so the callback sees only transitions.
  if (running == animating_) return;
  animating_ = running;
  if (animation_) animation_(running);
}

bool CPaperWait::Fail(const char* text) {
  Animate(false);
  TheOperator().MessageBox(Translate(text), "", kMbOk);
  return false;
}

bool CPaperWait::WaitForPaper(uint32_t expectedBits, std::chrono::milliseconds timeout) {
  // Without the tray bit the wait ends at once, before any animation starts.
  if ((ReadSensorWord() & kTrayPaper) == 0) return Fail("Not Paper");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timerRunning = true;
  Animate(true);
  // count drops only on polls where all expected bits are set and is not reset on misses; with
  // kSettlePolls 10 the time-out stops at the fifth match and the wait succeeds at the ninth.
  for (int count = kSettlePolls;;) {
    const uint32_t word = ReadSensorWord();
    if (word & kCoverOpen) return Fail("Cover Open.");
    if ((word & expectedBits) == expectedBits) {
      --count;
      // Half-way the sheet counts as arrived: no time-out, no animation any more.
      if (count == kSettlePolls / 2) {
        timerRunning = false;
        Animate(false);
      }
      if (count <= 1) return true;
    }
    if (timerRunning && std::chrono::steady_clock::now() >= deadline) return Fail(kTimeoutText);
    std::this_thread::sleep_for(pollInterval_);
  }
}

// Needs kSettlePolls polls with every expected bit clear (not necessarily consecutive), and unlike
// WaitForPaper its time-out stays active to the end.
bool CPaperWait::WaitForPaperToPass(uint32_t expectedBits, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Animate(true);
  for (int count = kSettlePolls;;) {
    const uint32_t word = ReadSensorWord();
    if (word & kCoverOpen) return Fail("Cover Open.");
    if ((word & expectedBits) == 0 && --count <= 0) {
      Animate(false);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return Fail(kTimeoutText);
    std::this_thread::sleep_for(pollInterval_);
  }
}
