#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The records the factory line appends to its log files in the current folder, one per run
// of a step: the scanner's serial number, then the result.

// "ScaleAdjustLog.log": "\t%f\n" with the scale rate's deviation in percent.
std::string ScaleAdjustLogRecord(const std::string& serial, uint16_t scaleValue);
// "RegistAdjustLog.log": the registration values (600-dpi dots, as stored) in millimetres,
// three positions and the front-to-back offset for the two models, else one position.
std::string RegistAdjustLogRecord(const std::string& serial, const std::string& model,
                                  const std::vector<int16_t>& values);
// Appends text to the file; false when it cannot be written.
bool AppendToLog(const std::string& path, const std::string& text);
