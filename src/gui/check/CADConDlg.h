#pragma once
#include "app/CKdvArchiveLong.h"
#include "check/CAdConverterMonitor.h"
#include "gui/framework/CDialog.h"

// "AD Converter Monitor": the scanner's sixteen converter channels, read ten times a second
// and shown as hexadecimal averages over the chosen number of readings, with the switch
// for the double-feed adjustment mode. The mode is switched off again when the monitor closes.
class CADConDlg : public CDialog {
public:
  static constexpr int kIdFirstChannel = 1090;  // 1090..1105
  static constexpr int kIdAverage = 1037;
  static constexpr int kIdAverageSpin = 1039;
  static constexpr int kIdDfdAdjust = 1118;
  static constexpr int kIdClose = kIdCancel;
  static constexpr int kPollTimer = 0;
  static constexpr int kPollMs = 100;

  CADConDlg();
  static DialogTemplate MakeTemplate();

  const CAdConverterMonitor& Monitor() const { return monitor_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnTimer(int id) override;
  void OnDestroy() override;

private:
  void OnAverageChanged();
  void ToggleDfdAdjust();

  CAdConverterMonitor monitor_;
  CKdvArchiveLong count_;
};
