#pragma once
#include <QPixmap>

#include "adjust/CSumBuf.h"

// The monitored line as a graph: levels 0-4095 bottom to top, columns left to right. A
// colour line draws its three planes in red, green and blue over each other; the front
// and back halves share the width, split by a line. An empty line draws an empty frame.
QPixmap DrawSensorLineGraph(const CSumBuf& line, int samplesPerPixel, int width, int height);
