#pragma once
// Where image data comes from. The scan engine answers SET WINDOW, DEFINE SCAN MODE and
// SCAN itself; the bytes returned by READ (image data, sensor data, shading runs) come
// from an image source. The device's own source is the sensor physics
// (PhysicalImageSource); tests may plug in another, and without any source those reads
// answer "Command sequence error.".
#include <cstdint>
#include <map>
#include <vector>

#include "model/ScanScene.h"

namespace sim {

struct ScanJob {
  std::vector<uint8_t> windowList;                        // identifiers sent with SCAN
  std::map<uint8_t, std::vector<uint8_t>> windows;        // 44-byte descriptors by identifier
  std::map<uint8_t, std::vector<uint8_t>> scanModePages;  // page records by page code
  std::vector<uint8_t> adjustData;                        // the 40-byte analog adjust record
  int sensorVersion = 0;
  bool paperFed = false;                                  // a sheet went through for this page
  // What the device knows besides the scan set-up.
  std::vector<uint8_t> registration;                      // three-position registration set
  std::vector<uint8_t> registrationOnePosition;           // one-position set
  uint16_t scaleRate = 32768;                             // feed scale, 32768 = 1.0
  uint32_t maxWidthUnits = 11232;                         // 1/1200 inch
  uint32_t maxLengthUnits = 16800;
  SheetType sheet;                                        // kind of the fed or held sheet
  bool sheetHeld = false;                                 // a sheet waits under the sensors
  bool platePresent = false;                              // the white plate is in the path
};

// Which paper-path sensors the sheet of the running page covers.
struct SheetPosition {
  bool tracked = false;  // false: the source does not follow the sheet
  bool feedSensor = false;
  bool registrationSensor = false;
  bool exitSensor = false;
};

class ImageSource {
public:
  virtual ~ImageSource() = default;
  virtual void BeginPage(const ScanJob& job) = 0;
  // Up to maxBytes of the running page; fewer bytes mean the page ended.
  virtual std::vector<uint8_t> ReadImage(uint32_t maxBytes) = 0;
  // The 16-byte sensor summary (READ data type 80h).
  virtual std::vector<uint8_t> ReadSensorData16() = 0;
  // Shading run of the device itself (C2h) with the set-up of the moment, and its 8-byte
  // status (C5h).
  virtual void StartShading(const ScanJob& job) = 0;
  virtual std::vector<uint8_t> ShadingStatus() = 0;
  // Where the sheet of the running page is, as far as the source follows it.
  virtual SheetPosition Sheet() const { return {}; }
};

}  // namespace sim
