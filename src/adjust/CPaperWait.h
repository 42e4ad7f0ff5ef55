#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

class CScanner;

// The two paper waits of the adjustments, read from the scanner's sensor word: a sheet
// brought to the sensors, and a sheet taken away again. The person is told through the
// operator why a wait failed ("Not Paper", "Cover Open.", "Not Paper or Jam Error or Too
// Short."); the animation callback shows that the tool is waiting for them.
class CPaperWait {
public:
  static constexpr uint32_t kTrayPaper = 0x1000000;
  static constexpr uint32_t kCoverOpen = 0x4000004;
  // Polls the bits must stay as wanted before the wait ends (debounce).
  static constexpr int kSettlePolls = 20;

  using Animation = std::function<void(bool running)>;

  explicit CPaperWait(CScanner& scanner, Animation animation = {},
                      std::chrono::milliseconds pollInterval = std::chrono::milliseconds(50));

  // A sheet on the tray, then every expected bit set for the settle polls; false when the
  // tray is empty, the cover opens or the time runs out first.
  bool WaitForPaper(uint32_t expectedBits, std::chrono::milliseconds timeout);
  // Every expected bit clear for the settle polls.
  bool WaitForPaperToPass(uint32_t expectedBits, std::chrono::milliseconds timeout);

  uint32_t ReadSensorWord();

private:
  bool Fail(const char* text);
  void Animate(bool running);

  CScanner& scanner_;
  Animation animation_;
  std::chrono::milliseconds pollInterval_;
  bool animating_ = false;
};
