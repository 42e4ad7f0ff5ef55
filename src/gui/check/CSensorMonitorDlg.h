#pragma once
#include <cstdint>
#include <string>

#include "adjust/CSumBuf.h"
#include "check/CSensorMonitorWorker.h"
#include "gui/framework/CDialog.h"

// The image sensor monitor: reads one line again and again while the engineer changes the
// lamp, gain and offset values with the bars, and shows it as a graph with its maximum,
// minimum and average per side or colour. Also loads and saves the lamp text file, saves a
// line to a text file, stores the values in the scanner's flash and sets the delay.
class CSensorMonitorDlg : public CDialog {
public:
  static constexpr int kIdResolution = 1001;
  static constexpr int kIdColour = 1002;
  static constexpr int kIdBlack = 1003;
  static constexpr int kIdMonitor = 1004;
  static constexpr int kIdWithShading = 1005;
  static constexpr int kIdGraph = 1010;
  static constexpr int kIdStatsFront = 1011;
  static constexpr int kIdStatsBack = 1012;
  static constexpr int kIdReadCount = 1013;
  // Bars of the three analog channels: front/red, green/gray odd, back/blue/gray even.
  static constexpr int kIdGainFirst = 1020;      // 1020..1022
  static constexpr int kIdGainLabelFirst = 1023;
  static constexpr int kIdGainValueFirst = 1026;
  static constexpr int kIdOffsetFirst = 1030;    // 1030..1032
  static constexpr int kIdOffsetLabelFirst = 1033;
  static constexpr int kIdOffsetValueFirst = 1036;
  // LED bars: front red, green, blue, back red, green, blue, then the opposite LEDs in the
  // same order.
  static constexpr int kIdLedFirst = 1040;       // 1040..1051
  static constexpr int kIdLedValueFirst = 1052;  // 1052..1063
  static constexpr int kLedBars = 12;
  static constexpr int kIdReadLed = 1070;
  static constexpr int kIdSaveLed = 1071;
  static constexpr int kIdSaveToFile = 1072;
  static constexpr int kIdSaveToFlash = 1073;
  static constexpr int kIdDelay = 1074;
  static constexpr int kIdSetDelay = 1075;
  static constexpr int kIdClose = kIdCancel;
  static constexpr int kDisplayTimer = 100;
  static constexpr int kDisplayMs = 100;
  static constexpr unsigned kMessageStartMonitor = 0x8008;

  static constexpr int kGraphWidth = 600;
  static constexpr int kGraphHeight = 160;

  CSensorMonitorDlg();
  ~CSensorMonitorDlg() override;
  static DialogTemplate MakeTemplate();

  // The line last shown (after shading when that is on), for the graph and the figures.
  const CSumBuf& ShownLine() const { return shown_; }
  uint64_t ShownReads() const { return shownReads_; }
  bool HasShadingData() const { return !white_.IsEmpty(); }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnNotify(int id, int code) override;
  void OnTimer(int id) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  MonitorChoice CurrentChoice() const;
  void ChoiceChanged();
  void StartMonitoring();
  void StopMonitoring();
  void ToggleMonitor();
  void ToggleShading();
  void ShowLine();
  void RefreshBars();
  void RefreshLabels();
  void BarMoved(int id);
  void ReadLedFile();
  void SaveLedFile();
  void SaveToFile();
  void SaveToFlash();
  void SetDelay();

  CSensorMonitorWorker worker_;
  // The record's read settings at opening; the monitor's reads take theirs over, and a
  // later ordinary scan must not inherit a dark or LED purpose code.
  struct ReadSettings {
    int32_t scanKind = 0;
    uint16_t xResolution = 0;
    uint16_t yResolution = 0;
    uint16_t samplesPerPixel = 0;
  } opening_;
  CSumBuf shown_;
  CSumBuf white_;
  CSumBuf black_;
  uint64_t shownReads_ = 0;
  bool refreshing_ = false;
};

// Runs the sensor monitor modally.
void RunSensorMonitor();
