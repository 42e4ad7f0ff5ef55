/*
 * Starts the feed motor, then polls the sensor word every 10 ms through one debounce monitor,
 * waiting three times for the watched bit to be set and then clear. The motor is stopped on every
 * exit; a command error, time-out or skip returns -1.
 */
#include "check/CPspMotorCheckPage.h"

#include <chrono>

#include "app/ToolIni.h"
#include "check/CDebouncedSensorMonitor.h"
#include "check/CMotorCheckStatusMessanger.h"
#include "check/SensorWord.h"
#include "device/CCmdError.h"
#include "scanner/CScanner.h"

namespace {

constexpr int kReadIntervalMs = 10;

void StopMotor(CScanner& scanner) {
  try {
    scanner.DriveMotor(0, false, false);
  } catch (const CCmdError&) {
    // Nothing more can be done for a scanner that does not answer.
  }
}

}  // namespace

int CPspMotorCheckPage::Check() {
  CMotorCheckStatusMessanger status(*this);
  const std::string section = SectionName();
  const int hold = ReadToolIniInt(section, "MonitoringTime", 100);
  const int count = ReadToolIniInt(section, "ChataCount", 2);
  // The limit restarts for each wait, not for the whole check.
  const auto limit = std::chrono::seconds(ReadToolIniInt(section, "PspMotorLoopLimitTime", 10));

  Pause();
  status.ShowLines({"Feed motor check.", ""});
  CDebouncedSensorMonitor monitor(hold, count);
  SetDetail("Sensor Off check", "OK");
  Pause();

  try {
    Scanner().DriveMotor(kMotorSpeed, false, false);
  } catch (const CCmdError& error) {
    status.Show(error.GetErrorText());
    StopMotor(Scanner());
    return -1;
  }

  // Waits until the monitor reports the bit set (fed with the word, or its inverse to wait
  // for the bit clear); false when skipped.
  auto waitFor = [&](bool inverted) {
    const auto start = std::chrono::steady_clock::now();
    while (!SkipRequested()) {
      const uint32_t word = ReadSensorWord(Scanner());
      // Feeding the inverse lets one monitor wait for both edges: a clear bit in the fed word
      // resets its count, so each edge starts its run afresh.
      monitor.Feed(inverted ? ~word : word);
      if (monitor.IsSet(kWatchedBit)) return true;
      // The time-out is thrown as a command error so the catch below reports it and stops the
      // motor.
      if (std::chrono::steady_clock::now() - start > limit) throw CCmdError(std::string("Motor Check Time Out!"));
      SleepUnlessSkipped(kReadIntervalMs);
    }
    return false;
  };

  try {
    for (int turn = 0; turn < kTurns; ++turn) {
      if (!waitFor(false) || !waitFor(true)) {
        StopMotor(Scanner());
        return -1;
      }
    }
  } catch (const CCmdError& error) {
    status.Show(error.GetErrorText());
    StopMotor(Scanner());
    return -1;
  }
  StopMotor(Scanner());
  SetDetail("Sensor ON check", "OK");
  Pause();
  SetOK();
  return 0;
}
