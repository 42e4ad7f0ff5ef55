#pragma once
#include <cstdint>
#include <functional>

class CScanner;

// One actuator of the scanner (motor, clutch, shutter, flapper, fan) with the flags its
// commands are built from. The base only keeps the flags; the derived actuators send.
// A failing actuator simply does not move: their command errors are dropped, and the
// running flag follows the request anyway, so the buttons keep alternating.
class CMotor {
public:
  explicit CMotor(CScanner& scanner) : scanner_(scanner) {}
  // Leaves the device as it is: only the running flag is cleared.
  virtual ~CMotor();
  CMotor(const CMotor&) = delete;
  CMotor& operator=(const CMotor&) = delete;

  virtual void TurnOn() { running_ = true; }
  virtual void TurnOff() { running_ = false; }
  virtual void SetDirection() { direction_ = true; }
  virtual void ClearDirection() { direction_ = false; }
  virtual void SetMode() { mode_ = true; }
  virtual void ClearMode() { mode_ = false; }

  bool IsRunning() const { return running_; }
  bool GetDirection() const { return direction_; }
  bool GetMode() const { return mode_; }
  uint16_t GetSpeed() const { return speed_; }
  void SetSpeed(uint16_t speed) { speed_ = speed; }

protected:
  CScanner& Scanner() { return scanner_; }
  // Runs one actuator command; a command or transport failure is dropped.
  static void SendIgnoringErrors(const std::function<void()>& send);

private:
  CScanner& scanner_;
  bool running_ = false;
  bool direction_ = false;
  bool mode_ = false;
  uint16_t speed_ = 0;
};
