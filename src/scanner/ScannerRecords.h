#pragma once
// Small plain records the scanner object keeps or hands out. They are data only, copied as
// a block, so they share this header.
#include <cstdint>
#include <string>

// The geometry of the vendor inquiry page.
struct ScannerGeometry {
  uint16_t baseResolution = 0;    // units per inch of the sizes below
  uint16_t secondResolution = 0;
  uint32_t maxWidth = 0;          // in base-resolution units
  uint32_t maxLength = 0;
  uint8_t extra = 0;              // byte 29 of the page
};

// The two bytes of a window record that do not come from the setting record.
struct WindowExtras {
  uint8_t settingByte = 0;  // byte 37
  bool flag = false;        // byte 50 = 8
};

// Values of the scan mode pages that the setting record does not hold.
struct ScanModeSettings {
  // Page 32h: byte 6 = 2 with the mode flag; byte 10 the mode value with bit 20h for the
  // second flag. Reading the page back fills these three.
  bool modeFlag = false;
  uint8_t modeValue = 0;
  bool secondModeFlag = false;
  // Page 36h: byte 7, bytes 11-14; with the filter flag bytes 17 and 18 are 64, otherwise
  // copies of bytes 13 and 14.
  uint8_t filterMode = 3;
  uint8_t filterBytes[4] = {};
  bool filterFlag = false;
  // Page 30h byte 6.
  bool addOnFlag = false;
  // Page 34h: the text from byte 6 (at most 66 bytes), bytes 72-73, byte 74 = 32 with the
  // first flag, byte 86 = 3 with the second.
  std::string imprinterText;
  uint16_t imprinterSetting = 0;
  bool imprinterFlag = false;
  bool imprinterSecondFlag = false;
};

// Date and time of scan mode page 37h.
struct ScanTimeDate {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

// Fields of the scanner's setting record that no setting code addresses.
struct SettingExtras {
  // Record size the identification sets after clearing the record.
  static constexpr uint32_t kRecordSize = 596;
  uint32_t recordSize = 0;
  int32_t composition = 0;   // "Compo Default Value"
  uint8_t sensorFormat = 0;  // the scan mode byte ("RGB Defalut Value"); 16 after a reset
  // The adjusted LED values (front and back, six each) the adjustments copy back into the
  // live values.
  uint16_t adjustedFrontLed[6] = {};
  uint16_t adjustedBackLed[6] = {};
};

// One entry of the part version list.
struct PartVersion {
  bool present = false;  // false: the device has no part with that index
  std::string name;
  std::string version;
};

// The image sensor version pair of service page 0 (front, back).
struct SensorVersionPair {
  uint8_t first = 0;
  uint8_t second = 0;
};
