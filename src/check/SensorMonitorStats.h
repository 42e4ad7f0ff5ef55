#pragma once
#include <string>
#include <utility>

#include "adjust/CSumBuf.h"

// The statistics lines of the sensor monitor for one read line. A gray line is split into
// its front and back halves ("F : Max = ...", "B : Max = ..."); a colour line (three
// planes, each holding the front half then the back half) gives the red, green and blue
// lines of each side. first is the front side, second the back.
std::pair<std::string, std::string> SensorMonitorStatsText(const CSumBuf& line, int samplesPerPixel);

// One statistics line: "<label> : Max = %3d, Min = %3d, Avg = %3d". An empty part shows
// zeros rather than the empty minimum's all-ones value.
std::string SensorMonitorStatsLine(char label, const CSumBuf& part);

// The shading-corrected line: each sample scaled between its dark and white reference to
// the 12-bit range. Returns the line unchanged when the references do not fit it.
CSumBuf ApplyMonitorShading(const CSumBuf& line, const CSumBuf& white, const CSumBuf& black);
