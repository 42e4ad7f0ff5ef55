#pragma once
#include <array>
#include <cstdint>

class CScanner;

// The lamps of both sides. Every change is sent at once as the whole lamp state: the first
// three colour flags switch those colours on the sides whose flag is set. The last three
// colour flags are kept but switch nothing on these scanners.
class CLED {
public:
  static constexpr int kColours = 6;

  explicit CLED(CScanner& scanner) : scanner_(scanner) {}

  void SetColour(int index, bool on);  // index 0..5; others are ignored
  void SetFront(bool on);
  void SetBack(bool on);
  void SetMode(int mode);
  // Every lamp off; the flags keep their values for the next change.
  void AllOff();

  bool GetColour(int index) const;
  bool GetFront() const { return front_; }
  bool GetBack() const { return back_; }
  int GetMode() const { return mode_; }
  // The lamp byte the flags make (back 40h/20h/10h, front 04h/02h/01h).
  uint8_t LampBits() const;

private:
  void Send();
  void SendLamps(uint8_t bits, bool mode);

  CScanner& scanner_;
  std::array<bool, kColours> colours_{};
  bool front_ = false;
  bool back_ = false;
  int mode_ = 0;
};
