#pragma once
// Where image data comes from. The scan engine answers SET WINDOW, DEFINE SCAN MODE and
// SCAN itself; the bytes returned by READ (image data, sensor data, shading runs) come
// from an image source, which the sensor physics provide. Without a source those reads
// answer "Command sequence error.".
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

struct ScanJob {
  std::vector<uint8_t> windowList;                        // identifiers sent with SCAN
  std::map<uint8_t, std::vector<uint8_t>> windows;        // 44-byte descriptors by identifier
  std::map<uint8_t, std::vector<uint8_t>> scanModePages;  // page records by page code
  std::vector<uint8_t> adjustData;                        // the 40-byte analog adjust record
  int sensorVersion = 0;
  bool paperFed = false;                                  // a sheet went through for this page
};

class ImageSource {
public:
  virtual ~ImageSource() = default;
  virtual void BeginPage(const ScanJob& job) = 0;
  // Up to maxBytes of the running page; fewer bytes mean the page ended.
  virtual std::vector<uint8_t> ReadImage(uint32_t maxBytes) = 0;
  // The 16-byte sensor summary (READ data type 80h).
  virtual std::vector<uint8_t> ReadSensorData16() = 0;
  // Shading run of the device itself (C2h) and its 8-byte status (C5h).
  virtual void StartShading() = 0;
  virtual std::vector<uint8_t> ShadingStatus() = 0;
};

}  // namespace sim
