#pragma once
#include "gui/framework/CDialog.h"

class CServiceData;

// The scanner's page counters: total, jams P01-P03, the three replacement counts and the
// roller count. The administrator may also change them, and reach the other service data
// (total count, serial number, sleep mode, document size and length) from here.
class CCountersDlg : public CDialog {
public:
  // Edits, each with its spin control at id + 10.
  static constexpr int kIdTotal = 1160;
  static constexpr int kIdJamP01 = 1161;
  static constexpr int kIdJamP02 = 1162;
  static constexpr int kIdJamP03 = 1163;
  static constexpr int kIdReplacement1 = 1164;
  static constexpr int kIdReplacement2 = 1165;
  static constexpr int kIdReplacement3 = 1166;
  static constexpr int kSpinOffset = 10;
  static constexpr int kIdRoller = 1180;
  static constexpr int kIdReset = 1190;
  static constexpr int kIdWrite = 1191;
  static constexpr int kIdChangeTotal = 1192;
  static constexpr int kIdSerialNumber = 1193;
  static constexpr int kIdSleepMode = 1194;
  static constexpr int kIdDocumentSize = 1195;
  static constexpr int kIdDocumentLength = 1196;
  static constexpr int kIdClose = kIdCancel;

  CCountersDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;

private:
  void ShowCounters();
  void WriteChangedCounters();
};
