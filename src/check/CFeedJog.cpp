/*
 * Sends jog start and stop codes to the scanner, swallowing command and transport errors, and
 * tracks the jogging flag by request rather than by result.
 */
#include "check/CFeedJog.h"

#include <thread>

#include "device/CCmdError.h"
#include "device/CTransportError.h"
#include "scanner/CScanner.h"

namespace {
constexpr uint8_t kJogStart = 0x11;
constexpr uint8_t kJogStop = 0x12;
}  // namespace

CFeedJog::CFeedJog(CScanner& scanner, Sleeper sleeper)
    : scanner_(scanner), sleeper_(std::move(sleeper)) {
  // An empty sleeper becomes a real sleep, so Restart can always call it.
  if (!sleeper_) sleeper_ = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

void CFeedJog::Start(uint16_t speed) {
  Send(kJogStart, speed);
  jogging_ = true;
}

void CFeedJog::Stop() {
  // When idle, Restart skips the stop but still pauses before starting.
  if (!jogging_) return;
  Send(kJogStop, 0);
  jogging_ = false;
}

void CFeedJog::Restart(uint16_t speed) {
  Stop();
  sleeper_(kRestPause);
  Start(speed);
}

void CFeedJog::Send(uint8_t code, uint16_t speed) {
  try {
    scanner_.SendJogControl(code, speed, 0, 1);
  } catch (const CCmdError&) {
  } catch (const CTransportError&) {
  }
}
