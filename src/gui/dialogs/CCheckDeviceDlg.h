#pragma once
#include <string>
#include <vector>

#include "gui/framework/CDialog.h"

// What a service engineer asks first about a scanner in the field: its firmware parts and
// their versions, its serial number (which can be set here, at most 15 characters) and its
// last error log entries; and the way to the imprinter functions.
class CCheckDeviceDlg : public CDialog {
public:
  static constexpr int kIdDevices = 1124;
  static constexpr int kIdSerial = 1320;
  static constexpr int kIdSetSerial = 1321;
  static constexpr int kIdErrorLog = 1125;
  static constexpr int kIdUpdate = 1322;
  static constexpr int kIdImprinterCheck = 1115;
  static constexpr int kIdCartridge = 1120;
  static constexpr int kIdFlush = 1144;
  static constexpr int kIdClose = 8;
  static constexpr int kMaxParts = 100;
  static constexpr int kErrorLogRecords = 64;

  CCheckDeviceDlg();
  static DialogTemplate MakeTemplate();

  const std::vector<std::string>& DeviceNames() const { return deviceNames_; }
  const std::vector<std::string>& DeviceVersions() const { return deviceVersions_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnKeyDown(int qtKey, int focusId) override;

private:
  void SetUpList(int id, const char* first, const char* second);
  void ReadDeviceList();
  void SetSerialNumber();
  void UpdateErrorLog();

  std::vector<std::string> deviceNames_;
  std::vector<std::string> deviceVersions_;
  std::vector<std::string> errorCodes_;
  std::vector<std::string> errorTimes_;
};
