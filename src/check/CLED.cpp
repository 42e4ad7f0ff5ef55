/*
 * Every setter rebuilds the whole lamp byte from the flags and sends it with the mode; send errors
 * are dropped.
 */
#include "check/CLED.h"

#include "device/CCmdError.h"
#include "device/CTransportError.h"
#include "scanner/CScanner.h"

void CLED::SetColour(int index, bool on) {
  // Out-of-range indices change nothing and send nothing.
  if (index < 0 || index >= kColours) return;
  colours_[static_cast<size_t>(index)] = on;
  Send();
}

void CLED::SetFront(bool on) {
  front_ = on;
  Send();
}

void CLED::SetBack(bool on) {
  back_ = on;
  Send();
}

void CLED::SetMode(int mode) {
  mode_ = mode;
  Send();
}

// Sends a zero byte with mode off but leaves the flags, so the next setter restores the lamps.
void CLED::AllOff() { SendLamps(0, false); }

bool CLED::GetColour(int index) const {
  return index >= 0 && index < kColours && colours_[static_cast<size_t>(index)];
}

uint8_t CLED::LampBits() const {
  uint8_t bits = 0;
  static constexpr uint8_t kBack[3] = {0x40, 0x20, 0x10};
  static constexpr uint8_t kFront[3] = {0x04, 0x02, 0x01};
  // Only colours 0 to 2 reach the byte; e.g. colours 0 and 1 on both sides give 40h|20h|04h|02h =
  // 66h.
  for (size_t i = 0; i < 3; ++i) {
    if (!colours_[i]) continue;
    if (back_) bits |= kBack[i];
    if (front_) bits |= kFront[i];
  }
  return bits;
}

void CLED::Send() { SendLamps(LampBits(), mode_ != 0); }

void CLED::SendLamps(uint8_t bits, bool mode) {
  // Like the other actuators: a lamp that fails simply stays as it was.
  try {
    scanner_.ControlActuators(bits, mode);
  } catch (const CCmdError&) {
  } catch (const CTransportError&) {
  }
}
