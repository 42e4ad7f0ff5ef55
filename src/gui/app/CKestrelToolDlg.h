#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "gui/framework/CDialog.h"

class CDeviceChangeListener;
struct AdjustmentSelection;

// The main service menu: the scanner's model, serial number and total count, and one
// button per service function. Which buttons a user sees depends on the user level.
class CKestrelToolDlg : public CDialog {
public:
  // Controls.
  static constexpr int kIdInfo = 1119;
  static constexpr int kIdTotalCount = 1139;
  static constexpr int kIdAllAdjustment = 1029;
  static constexpr int kIdRegistration = 1028;
  static constexpr int kIdLight = 1289;
  static constexpr int kIdFirmLoad = 1025;
  static constexpr int kIdClose = 8;
  static constexpr int kIdAbout = 1143;
  static constexpr int kIdDconCheck = 1003;
  static constexpr int kIdCheckDevice = 1031;
  static constexpr int kIdCounter = 1138;
  static constexpr int kIdManualAdjust = 1315;
  static constexpr int kIdScaleRate = 1314;
  static constexpr int kIdCmosMonitor = 1002;
  static constexpr int kIdTest = 1020;
  static constexpr int kIdTestScan = 1127;
  static constexpr int kIdAdCon = 1026;
  static constexpr int kIdHardware = 1024;
  static constexpr int kIdInfrared = 1249;
  static constexpr int kIdLightByPlate = 1290;
  static constexpr int kIdBoardCheck = 1291;
  static constexpr int kIdClear = 1137;
  static constexpr int kIdInitialize = 9;
  static constexpr int kIdSensorVersion = 1342;
  // The window menu's About entry and the message of the sensor-monitor start.
  static constexpr int kSysCommandAbout = 16;
  static constexpr unsigned kMessageSensorMonitorStart = 0x8008;
  static constexpr int kSensorVersionEntries = 4;

  CKestrelToolDlg();
  ~CKestrelToolDlg() override;
  static DialogTemplate MakeTemplate();

  void UpdateInfo();
  void SelectSensorVersion();
  // The persistent values' section: the caption read at initialisation.
  const std::string& GetSectionName() const { return sectionName_; }
  int GetAllAdjustmentCounter() const { return allAdjustment_.load(); }
  int GetStepCounter() const { return step_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnSysCommand(int id) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  void ApplyUserLevel(int level);
  void CompactLayout();
  bool SensorBoxInUse() const;
  void OnSensorVersionChosen();
  void OnAllAdjustment();
  bool OnRegistrationAdjustment();
  bool OnLightAdjustment();
  void OnScaleRateAdjustment();
  // The adjustment window for these steps; its result (1 done, 2 failed).
  int RunAdjustment(AdjustmentSelection selection);
  // The number a step shows while All Adjustment runs, else 0.
  int StepNumber() const;
  void OnInitialize();
  void OnClear();
  void OnSensorMonitorStart();
  void OnDeviceChange();
  void NotAvailable(int id);

  std::string sectionName_;
  std::atomic<int> allAdjustment_{0};
  int step_ = 0;
  std::unique_ptr<CDeviceChangeListener> listener_;
};
