/*
 * Reads the tray paper sensor ten times, logs each reading, and writes their truncated mean as the
 * sensor's initial value. A command error becomes an operator message and a failed result.
 */
#include "adjust/FeedSensorAdjustment.h"

#include "app/Log.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

constexpr int kReadings = 10;
// Converter channel of the tray paper sensor's received light.
constexpr size_t kFeedSensorChannel = 2;

}  // namespace

FeedSensorResult FeedSensorAdjustment(CScanner& scanner) {
  FeedSensorResult result;
  try {
    WriteLog("Reference AD Data ----->\n");
    int sum = 0;
    for (int reading = 1; reading <= kReadings; ++reading) {
      const int level = scanner.ReadSensorValues().Get8(kFeedSensorChannel);
      WriteLog("\t\t\t\t%d\t\t%d\n", reading, level);
      result.readings.push_back(level);
      sum += level;
    }
    // Integer division truncates, so readings that sum to 1234 store 123.
    result.initialValue = static_cast<uint16_t>(sum / kReadings);
    WriteLog(" Set Initial Data----->\t%d\n", result.initialValue);
    scanner.WriteFeedSensorInitial(result.initialValue);
    // Set only after the write returns, so a throw at any step leaves ok false, with the readings
    // taken so far.
    result.ok = true;
  } catch (const CCmdError&) {
    TheOperator().MessageBox(Translate("Feed sensor adjust is error.\nMay be this scanner can not detect the paper "
                                       "on tray.\nPlease check the feed sensor."),
                             "", kMbOk);
  }
  return result;
}
