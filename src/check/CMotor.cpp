/*
 * Clears the running flag on destruction and runs actuator sends with command and transport errors
 * swallowed.
 */
#include "check/CMotor.h"

#include "device/CCmdError.h"
#include "device/CTransportError.h"

CMotor::~CMotor() { running_ = false; }

void CMotor::SendIgnoringErrors(const std::function<void()>& send) {
  try {
    send();
  } catch (const CCmdError&) {
  } catch (const CTransportError&) {
  }
}
