#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/AnalogCheckLimits.h"
#include "check/AnalogSensorBlock.h"

class CScanner;

// The factory's pass/fail check of the analog sensor block: "CheckTrial" samples in a row
// must all have their registration values and ultrasonic noise within the INI's limits.
// Every sample is logged (unless the profile's "NoFactoryLog" says otherwise) and every
// reading out of range is reported on its own; the first failing sample ends the check.
class CAnalogCheck {
public:
  static constexpr const char* kRegistLogName = "AnalogRegistLog.log";
  static constexpr const char* kUssLogName = "AnalogUSSLog.log";
  static constexpr const char* kErrorCaption = "Analog Check Error";

  // Tells the operator about one reading out of range (text already translated and
  // filled in). The default shows a message box through the operator interface.
  using Reporter = std::function<void(const std::string& text)>;

  // Logs go to the folder given; an empty path is the current directory.
  explicit CAnalogCheck(CScanner& scanner, std::filesystem::path logFolder = {});
  void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

  // 0 when every sample passed, 1 when one failed or a command failed.
  int Run();

  // Each returns true when the block passed; a short block passes without being logged.
  bool CheckRegist(const AnalogSensorBlock& block, const AnalogCheckLimits& limits);
  bool CheckUss(const AnalogSensorBlock& block, const AnalogCheckLimits& limits);

  // What the last run saw: the samples read and the texts reported.
  const std::vector<AnalogSensorBlock>& Samples() const { return samples_; }
  const std::vector<std::string>& Reports() const { return reports_; }
  // The text of the command error that ended the last run; empty when none did.
  const std::string& CommandErrorText() const { return commandError_; }

private:
  bool LogsWanted() const;
  void AppendLog(const char* fileName, const std::string& line);
  bool CheckOne(const char* format, int value, int minimum, int maximum);

  CScanner& scanner_;
  std::filesystem::path logFolder_;
  Reporter reporter_;
  std::vector<AnalogSensorBlock> samples_;
  std::vector<std::string> reports_;
  std::string commandError_;
};
