#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

class CScanner;

// Jogging the feed at a chosen speed. A new speed takes effect by stopping the jog,
// letting the motor come to rest and starting again. Command errors are dropped like those
// of every actuator; the jogging flag follows the request.
class CFeedJog {
public:
  using Sleeper = std::function<void(std::chrono::milliseconds)>;
  static constexpr std::chrono::milliseconds kRestPause{300};

  // The sleeper waits the rest pause (std::this_thread::sleep_for when empty).
  explicit CFeedJog(CScanner& scanner, Sleeper sleeper = {});

  void Start(uint16_t speed);
  // Sends the stop only while jogging.
  void Stop();
  // Stop (when jogging), rest pause, start at the speed.
  void Restart(uint16_t speed);
  bool IsJogging() const { return jogging_; }

private:
  void Send(uint8_t code, uint16_t speed);

  CScanner& scanner_;
  Sleeper sleeper_;
  bool jogging_ = false;
};
