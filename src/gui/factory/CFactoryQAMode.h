#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "gui/framework/CDialog.h"

// "Factory Mode": the line worker's fixed sequence on one scanner: sensor check, serial
// number, scale adjustment, all adjustments, analog check, then the next station's
// application. After the serial number the steps run by themselves, with a wait for a
// sheet before each adjustment. A monitor thread keeps the sensor indicators current; it
// and the steps take turns at the scanner.
class CFactoryQAMode : public CDialog {
public:
  static constexpr int kIdTitle = 10;
  static constexpr int kIdSensorCheck = 1101;
  static constexpr int kIdFocusSerial = 1102;
  static constexpr int kIdPrefix = 1103;
  static constexpr int kIdSerial = 1104;
  static constexpr int kIdSet = 1105;
  static constexpr int kIdScale = 1106;
  static constexpr int kIdAllAdjustment = 1107;
  static constexpr int kIdAnalogCheck = 1108;
  static constexpr int kIdGoToApplication = 1109;
  static constexpr int kIdSelectApp = 1110;
  static constexpr int kIdClose = 1111;
  static constexpr int kIdRepair = 1112;
  // Check marks of steps 1 to 6.
  static constexpr int kIdFirstMark = 1121;
  // The eleven sensor indicators.
  static constexpr int kIdFirstIndicator = 1131;
  static constexpr int kIndicators = 11;

  static constexpr unsigned kMessageSensorWord = kMessageApp + 7;
  static constexpr unsigned kMessageChainScale = kMessageApp + 9;
  static constexpr unsigned kMessageChainAll = kMessageApp + 10;
  static constexpr unsigned kMessageChainAnalog = kMessageApp + 11;
  static constexpr unsigned kMessageChainApplication = kMessageApp + 12;
  static constexpr unsigned kMessageChainClose = kMessageApp + 13;
  static constexpr int kResultApplication = 4;

  CFactoryQAMode();
  ~CFactoryQAMode() override;
  static DialogTemplate MakeTemplate();

  bool StepDone(int step) const { return IsItemVisible(kIdFirstMark + step - 1); }
  uint32_t LastSensorWord() const { return lastWord_; }
  // The sensor word as the indicators show it: bits 31..24, 2, 1, 0.
  static bool IndicatorOn(uint32_t word, int indicator);

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnCloseRequest() override;
  void OnDestroy() override;

private:
  void Monitor();
  void StopMonitor();
  void ShowIndicators(uint32_t word);
  void UpdateTitle();
  void MarkStep(int step);
  bool WaitForStartSignal(const char* prompt);

  bool SensorCheckStep();
  bool SerialStep();
  bool ScaleStep();
  bool AllAdjustmentStep();
  bool AnalogCheckStep();
  void GoToApplicationStep();
  void SelectAppStep();
  void ClosingCommands();

  std::mutex scannerTurn_;
  std::thread monitor_;
  std::atomic<bool> stopMonitor_{false};
  uint32_t lastWord_ = 0;
};
