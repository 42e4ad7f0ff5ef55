/*
 * Builds the text records of the factory adjustment logs and appends a record to a named file.
 */
#include "app/FactoryLogs.h"

#include <cstdio>
#include <fstream>

namespace {

// Converts at 600 dots per inch, so 600 dots give 25.4 mm.
double Millimetres(int16_t dots) { return dots / 600.0 * 25.4; }

// Only 3 and 7 values have a matching format; any other count gives an empty text.
std::string Format(const char* format, const std::vector<double>& v) {
  char text[256];
  switch (v.size()) {
    case 3: std::snprintf(text, sizeof text, format, v[0], v[1], v[2]); break;
    case 7: std::snprintf(text, sizeof text, format, v[0], v[1], v[2], v[3], v[4], v[5], v[6]); break;
    default: return {};
  }
  return text;
}

}  // namespace

std::string ScaleAdjustLogRecord(const std::string& serial, uint16_t scaleValue) {
  char text[64];
  // The rate is relative to 32768: 32768 gives 0.000000 and 16384 gives -50.000000.
  std::snprintf(text, sizeof text, "\t%f\n", (scaleValue / 32768.0 - 1.0) * 100.0);
  return serial + text;
}

std::string RegistAdjustLogRecord(const std::string& serial, const std::string& model,
                                  const std::vector<int16_t>& values) {
  const bool threePositions = model.find("M410") != std::string::npos || model.find("M400") != std::string::npos;
  const size_t count = threePositions ? 7 : 3;
  std::vector<double> mm;
  // Values beyond those supplied count as 0 dots.
  for (size_t i = 0; i < count; ++i) mm.push_back(Millimetres(i < values.size() ? values[i] : 0));
  return serial + (threePositions ? Format("\tL=(%1.3f,%1.3f) C=(%1.3f,%1.3f) R=(%1.3f,%1.3f) FB=%1.3f\n", mm)
                                  : Format("\tC=(%1.3f,%1.3f) FB=%1.3f\n", mm));
}

bool AppendToLog(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << text;
  // A file that cannot be opened or written leaves the stream failed, which gives false.
  return static_cast<bool>(out);
}
