/*
 * Runs the two-phase sensor check: with a fresh debounce monitor per phase it polls the sensor
 * word every 10 ms, first until every watched bit reports released at once, then until each
 * watched bit has been reported actuated at least once. A time-out or command error is shown and,
 * like a skip, returns -1.
 */
#include "check/CPspSensorCheckPage.h"

#include <chrono>

#include "app/ToolIni.h"
#include "check/CDebouncedSensorMonitor.h"
#include "check/CKeyDetectedStatusMessanger.h"
#include "check/SensorWord.h"
#include "device/CCmdError.h"

namespace {

constexpr int kReadIntervalMs = 10;

}  // namespace

int CPspSensorCheckPage::Check() {
  CKeyDetectedStatusMessanger status(*this);
  const std::string section = SectionName();
  const int hold = ReadToolIniInt(section, "MonitoringTime", 500);
  const int count = ReadToolIniInt(section, "ChataCount", 5);
  const auto limit = std::chrono::seconds(ReadToolIniInt(section, "PspMotorLoopLimitTime", 10));

  // Feeds the monitor until done() holds; false when skipped. Throws on the time limit.
  auto watch = [&](CDebouncedSensorMonitor& monitor, bool inverted, auto done) {
    const auto start = std::chrono::steady_clock::now();
    while (!SkipRequested()) {
      const uint32_t word = ReadSensorWord(Scanner());
      monitor.Feed(inverted ? ~word : word);
      if (done(monitor.ReportedBits())) return true;
      // The limit applies per phase.
      if (std::chrono::steady_clock::now() - start > limit) throw CCmdError(std::string("Sensor Check Time Out!"));
      SleepUnlessSkipped(kReadIntervalMs);
    }
    return false;
  };

  try {
    Pause();
    status.ShowLines({"Sensor Check I", "Do not touch keys. Remove paper. Close cover.", ""});
    CDebouncedSensorMonitor offMonitor(hold, count);
    // The inverted word makes released bits count as set; all watched bits must be stable in the
    // same read.
    if (!watch(offMonitor, true, [](uint32_t bits) { return (bits & kWatchedBits) == kWatchedBits; })) return -1;
    status.ShowLines({"Sensor Check I", "Completed.", ""});
    SetDetail("Sensor Off check", "OK");
    Pause();

    status.ShowLines({"Sensor Check II", "Checking keys and sensors.", ""});
    CDebouncedSensorMonitor onMonitor(hold, count);
    uint32_t collected = 0;
    // Bits collect across reads, so keys may be pressed one at a time: bit 0, then bit 1, gives
    // collected 1h then 3h.
    if (!watch(onMonitor, false, [&](uint32_t bits) {
          collected |= bits & kWatchedBits;
          return collected == kWatchedBits;
        })) {
      return -1;
    }
    status.ShowLines({"Sensor Check II", "Completed.", ""});
    SetDetail("Sensor ON check", "OK");
    Pause();
    return 0;
  } catch (const CCmdError& error) {
    status.Show(error.GetErrorText());
    return -1;
  }
}
