/*
 * Runs the factory analog check. Run loads the limits and reads up to "CheckTrial" sensor blocks,
 * passing each through CheckRegist and CheckUss. These log the raw values with the scanner's
 * serial number and report each out-of-range value through CheckOne to the reporter. The samples,
 * reports and command error text of the previous run are reset at the start of every Run.
 */
#include "check/CAnalogCheck.h"

#include <fmt/printf.h>

#include <fstream>

#include "app/AppProfile.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "device/CTransportError.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// A translated format comes from a language file; one that does not fit the numbers falls
// back to the English text instead of failing the check.
std::string FormatReport(const char* format, int value, int minimum, int maximum) {
  try {
    return fmt::sprintf(Translate(format), value, minimum, maximum);
  } catch (const fmt::format_error&) {
    return fmt::sprintf(format, value, minimum, maximum);
  }
}

}  // namespace

CAnalogCheck::CAnalogCheck(CScanner& scanner, std::filesystem::path logFolder)
    : scanner_(scanner), logFolder_(std::move(logFolder)) {
  // The default reporter shows one modal box for each failing reading; callers replace it through
  // SetReporter.
  reporter_ = [](const std::string& text) { TheOperator().MessageBox(text, kErrorCaption, kMbOk); };
}

int CAnalogCheck::Run() {
  samples_.clear();
  reports_.clear();
  commandError_.clear();
  const AnalogCheckLimits limits = AnalogCheckLimits::Load();
  try {
    // A trials value of zero or below reads no block and returns 0, which counts as a pass.
    for (int32_t left = limits.trials; left > 0; --left) {
      samples_.push_back(AnalogSensorBlock::Read(scanner_));
      const AnalogSensorBlock& block = samples_.back();
      // CheckUss is called before either verdict is acted on, so both the registration and the
      // ultrasonic values of a sample are logged and reported before the failing sample ends the
      // run.
      const bool registOk = CheckRegist(block, limits);
      if (!CheckUss(block, limits)) return 1;
      if (!registOk) return 1;
    }
  } catch (const CCmdError& error) {
    commandError_ = error.GetErrorText();
    return 1;
  } catch (const CTransportError& error) {
    commandError_ = error.what();
    return 1;
  }
  return 0;
}

bool CAnalogCheck::LogsWanted() const {
  // Logging happens only while the profile value is zero.
  return TheProfileStore().GetLong(profile::kNoFactoryLog.section, profile::kNoFactoryLog.name,
                                   profile::kNoFactoryLog.defaultValue) == 0;
}

void CAnalogCheck::AppendLog(const char* fileName, const std::string& line) {
  // Append mode adds every sample to the existing log; binary mode writes the "\n" of each line
  // untranslated.
  std::ofstream log(logFolder_.empty() ? std::filesystem::path(fileName) : logFolder_ / fileName,
                    std::ios::app | std::ios::binary);
  if (!log) return;  // no log is no reason to stop the line
  // The serial number is read again for every line and precedes the tab that begins each line. A
  // failure reading it propagates to the caller.
  log << scanner_.ReadSerialNumber() << line;
}

bool CAnalogCheck::CheckOne(const char* format, int value, int minimum, int maximum) {
  // Both limits are inclusive. For example, with limits 40 to 200, a value of 40 passes and 39 is
  // reported.
  if (value >= minimum && value <= maximum) return true;
  std::string text = FormatReport(format, value, minimum, maximum);
  reports_.push_back(text);
  reporter_(text);
  return false;
}

bool CAnalogCheck::CheckRegist(const AnalogSensorBlock& block, const AnalogCheckLimits& limits) {
  // Because of this early return, a run in which every read came back short still returns 0.
  if (!block.IsValid()) return true;
  using B = AnalogSensorBlock;
  if (LogsWanted()) {
    AppendLog(kRegistLogName,
              fmt::sprintf("\tL(%d)=%d, C(%d)=%d, R(%d)=%d\n", block.At(B::kRegistLuminantLeft),
                           block.At(B::kRegistValueLeft), block.At(B::kRegistLuminantMid),
                           block.At(B::kRegistValueMid), block.At(B::kRegistLuminantRight),
                           block.At(B::kRegistValueRight)));
  }
  // All three are judged and reported, even after one has failed.
  bool ok = CheckOne("Mid Regi NG : %d (%d - %d)", block.At(B::kRegistValueMid), limits.regiMidMin,
                     limits.regiMidMax);
  // The non-short-circuiting &= is what keeps the left and right checks running after the middle
  // one failed.
  ok &= CheckOne("Left Regi NG : %d (%d - %d)", block.At(B::kRegistValueLeft), limits.regiLeftMin,
                 limits.regiLeftMax);
  ok &= CheckOne("Right Regi NG : %d (%d - %d)", block.At(B::kRegistValueRight), limits.regiRightMin,
                 limits.regiRightMax);
  return ok;
}

bool CAnalogCheck::CheckUss(const AnalogSensorBlock& block, const AnalogCheckLimits& limits) {
  if (!block.IsValid()) return true;
  // The noise byte is the only ultrasonic value that is judged; the other ultrasonic bytes are
  // neither logged nor checked here.
  const int noise = block.At(AnalogSensorBlock::kUssNoise);
  if (LogsWanted()) AppendLog(kUssLogName, fmt::sprintf("\t%d\n", noise));
  return CheckOne("USS NG : %d (%d - %d)", noise, limits.ussNoiseMin, limits.ussNoiseMax);
}
