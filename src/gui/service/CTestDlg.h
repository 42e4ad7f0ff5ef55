/*
 * Declares the test dialog's control IDs, its scale-rate limits and its private counter message,
 * plus the handlers OnCommand dispatches to. The state kept between clicks is small: the last
 * EEPROM image, the pause used for EEPROM access and the blink flag, and the image and blink flag
 * can be read from outside.
 */
#pragma once
#include <array>
#include <cstdint>

#include "gui/framework/CDialog.h"
#include "scanner/CSerialEeprom.h"

// "Test": the administrator's bench of low-level device tests: restarts with a reconnect,
// single commands, a read-speed measurement, serial number, scale rate, the double-feed
// sensor wave and the serial configuration EEPROM.
class CTestDlg : public CDialog {
public:
  // Control IDs shared by MakeTemplate and OnCommand; a button's ID selects its case in the
  // switch.
  static constexpr int kIdClose = 8;
  static constexpr int kIdReconnectTest = 1020;
  static constexpr int kIdReselectWait = 1021;
  static constexpr int kIdBootWait = 1022;
  static constexpr int kIdReselect = 1023;
  static constexpr int kIdBoot = 1024;
  static constexpr int kIdUnload = 1025;
  static constexpr int kIdResetAndProbe = 1026;
  static constexpr int kIdAttempts = 1138;
  static constexpr int kIdTestUnitReady = 9;
  static constexpr int kIdTestUnitReadyResult = 1088;
  static constexpr int kIdInquiry = 10;
  static constexpr int kIdInquiryResult = 1089;
  static constexpr int kIdReadBuffer = 11;
  static constexpr int kIdReadSize = 1161;
  static constexpr int kIdReadSizeSpin = 1162;
  static constexpr int kIdReadCount = 1163;
  static constexpr int kIdReadCountSpin = 1164;
  static constexpr int kIdTempDescriptor = 12;
  static constexpr int kIdBlinkPowerLed = 1165;
  static constexpr int kIdRegistData = 13;
  static constexpr int kIdDfdWave = 1281;
  static constexpr int kIdSerial = 1320;
  static constexpr int kIdSerialGet = 1319;
  static constexpr int kIdSerialSet = 1321;
  static constexpr int kIdScaleRate = 1313;
  static constexpr int kIdScaleSet = 1311;
  static constexpr int kIdScaleAdjust = 1312;
  static constexpr int kIdReadEeprom = 1317;
  static constexpr int kIdSaveEeprom = 1335;
  static constexpr int kIdEraseEeprom = 1336;

  // Inclusive limits that SetScaleRate checks after masking the typed value to 16 bits.
  static constexpr uint16_t kScaleMin = 31784;
  static constexpr uint16_t kScaleMax = 33752;
  // Posted by the reconnect job, with the number of attempts left in wParam.
  static constexpr unsigned kMessageAttempts = kMessageUser + 20;

  CTestDlg();
  static DialogTemplate MakeTemplate();

  // The pause after every EEPROM clock edge (the chip's own timing; tests shorten it).
  void SetEepromPause(CSerialEeprom::Pause pause) { eepromPause_ = std::move(pause); }
  // The image from the last EEPROM read; all zeros until a read runs.
  const std::array<uint8_t, CSerialEeprom::kSize>& Eeprom() const { return eeprom_; }
  bool Blinking() const { return blinking_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
  void ReconnectTest();
  void RestartAndWait(bool boot);
  void RestartAndAsk(bool boot, bool restart, const char* message);
  void ResetAndProbe();
  void ReadBufferSpeed();
  void BlinkPowerLed();
  void SaveDfdWave();
  void SetScaleRate();
  void AdjustScaleRate();
  void ShowScaleRate();
  bool ReadEeprom();
  void SaveEeprom();

  std::array<uint8_t, CSerialEeprom::kSize> eeprom_{};
  CSerialEeprom::Pause eepromPause_;
  // Flipped on every Blink Power LED click and starts false, so the first click asks for blinking.
  bool blinking_ = false;
};
