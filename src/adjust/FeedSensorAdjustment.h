#pragma once
#include <cstdint>
#include <vector>

class CScanner;

// What the feed sensor adjustment read and wrote.
struct FeedSensorResult {
  bool ok = false;
  std::vector<int> readings;  // the tray sensor's level, ten readings
  uint16_t initialValue = 0;  // their mean, written as the sensor's initial value
};

// Averages ten readings of the tray paper sensor and stores the mean as the sensor's
// initial value. A command error is not thrown on: the operator is told to check the feed
// sensor and the result says it failed.
FeedSensorResult FeedSensorAdjustment(CScanner& scanner);
