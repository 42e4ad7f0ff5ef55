#pragma once
// An image source for the in-process virtual scanner that serves pages made by the raw
// encoder: ordinary scans get the test picture, the adjustment reads (windows 253 to 255)
// the given levels. The page geometry comes from the window the scan names, as a device
// takes it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "RawPageEncoder.h"
#include "model/ImageSource.h"

class FakeImageSource : public sim::ImageSource {
public:
  void BeginPage(const sim::ScanJob& job) override;
  std::vector<uint8_t> ReadImage(uint32_t maxBytes) override;
  std::vector<uint8_t> ReadSensorData16() override { return std::vector<uint8_t>(16, 0); }
  void StartShading(const sim::ScanJob&) override {}
  std::vector<uint8_t> ShadingStatus() override { return std::vector<uint8_t>(8, 0); }

  // Levels of 12-bit pages; default: a level per side, plane and column.
  void SetLevels(Levels levels);
  // When set, pages end after that many lines whatever the window asks for.
  void SetLineLimit(int lines) { lineLimit_ = lines; }

  RawGeometry LastGeometry() const;
  int LastLines() const;
  uint8_t LastWindowIdentifier() const;
  int Pages() const { return pages_; }

  static uint16_t DefaultLevel(int side, int plane, int column);

private:
  mutable std::mutex mutex_;
  RawGeometry geometry_;
  int lines_ = 0;
  int nextLine_ = 0;
  uint8_t windowId_ = 0;
  std::vector<uint8_t> current_;  // the rest of the line being sent
  Levels levels_ = DefaultLevel;
  int lineLimit_ = -1;
  std::atomic<int> pages_ = 0;
};
