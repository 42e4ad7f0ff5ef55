/*
 * Monitors one line read from the scanner's image sensor and lets the engineer adjust channel
 * gains, offsets and LED levels while it runs. A CSensorMonitorWorker reads lines with the
 * settings chosen in the resolution, colour and Black controls. A display timer redraws the graph
 * and statistics whenever the worker's read count moves on, then asks for the next line. Every
 * change the dialog makes to the scanner's record, and every device command it sends, happens
 * while holding the worker's lock. OnDestroy stops the worker and restores the read settings the
 * dialog opened with.
 */
#include "gui/check/CSensorMonitorDlg.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "adjust/AnalogChannels.h"
#include "app/UserLevel.h"
#include "check/LedAdjustmentFile.h"
#include "check/SensorLineFile.h"
#include "check/SensorMonitorStats.h"
#include "device/CCDB_AdjustData.h"
#include "device/CCDB_LightAdjMode.h"
#include "device/CCmdError.h"
#include "gui/app/AppAccess.h"
#include "gui/check/SensorLineGraph.h"
#include "platform/ProcessPaths.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The combo box item index is the index into this array of dpi values.
constexpr std::array<int, 4> kResolutions = {100, 200, 300, 600};
constexpr int kDefaultResolutionIndex = 1;  // 200
constexpr int kColourIndex = 0;
constexpr int kGrayIndex = 1;

// Bar order of the channel bars.
constexpr std::array<int, 3> kBarChannel = {analog::kFrontAndFBRed, analog::kFBGreenGrayOdd,
                                            analog::kBackAndFBBlueGrayEven};

constexpr std::array<const char*, CSensorMonitorDlg::kLedBars> kLedNames = {
    "Front Red",          "Front Green",          "Front Blue",          "Back Red",
    "Back Green",         "Back Blue",            "Front Opposite Red",  "Front Opposite Green",
    "Front Opposite Blue", "Back Opposite Red",   "Back Opposite Green", "Back Opposite Blue"};

// Bars come in threes (red, green, blue) that alternate front and back, and bars 6 and up use
// slots 3 to 5. Bar 4 (Back Green) gives backLed[1]; bar 7 (Front Opposite Green) gives
// frontLed[4].
uint16_t& LedOfBar(tagSETTING& r, int bar) {
  const bool back = (bar / 3) % 2 == 1;
  const int slot = (bar >= 6 ? 3 : 0) + bar % 3;
  return back ? r.backLed[slot] : r.frontLed[slot];
}

// Text and enabled state for the three gain and offset bar pairs, in bar order.
struct BarLabels {
  const char* gain[3];
  const char* offset[3];
  bool used[3];
};

// Labels by sensor and mode: the feeder's channels are its sides, the flatbed's its
// colours, or the even and odd pixels in gray.
BarLabels LabelsFor(int sensorFormat, bool colour) {
  // On the feeder the middle pair is disabled.
  if (sensorFormat == analog::kFeederFormat) {
    return {{"Front Gain", "Green Gain", "Back Gain"}, {"Front Offset", "Green Offset", "Back Offset"}, {true, false, true}};
  }
  if (colour) {
    return {{"Red Gain", "Green Gain", "Blue Gain"}, {"Red Offset", "Green Offset", "Blue Offset"}, {true, true, true}};
  }
  // In gray the red pair is disabled.
  return {{"Red Gain", "Gray Odd Gain", "Gray Even Gain"},
          {"Red Offset", "Gray Odd Offset", "Gray Even Offset"},
          {false, true, true}};
}

}  // namespace

DialogTemplate CSensorMonitorDlg::MakeTemplate() {
  using D = CSensorMonitorDlg;
  DialogTemplate t;
  t.name = "CM&OS Monitor";
  t.caption = "CMOS Monitor";
  t.cx = 420;
  t.cy = 300;
  t.controls.push_back({D::kIdGraph, ControlKind::Picture, "", {7, 7, 406, 88}, kSunken});
  t.controls.push_back({D::kIdStatsFront, ControlKind::Text, "", {7, 98, 200, 27}, kNoPrefix});
  t.controls.push_back({D::kIdStatsBack, ControlKind::Text, "", {212, 98, 200, 27}, kNoPrefix});
  t.controls.push_back({D::kIdResolution, ControlKind::ComboBox, "", {7, 130, 40, 60}});
  t.controls.push_back({D::kIdColour, ControlKind::ComboBox, "", {52, 130, 44, 60}});
  t.controls.push_back({D::kIdBlack, ControlKind::CheckBox, "&Black", {102, 131, 40, 11}});
  t.controls.push_back({D::kIdMonitor, ControlKind::CheckBox, "&Monitor", {146, 131, 44, 11}});
  t.controls.push_back({D::kIdWithShading, ControlKind::CheckBox, "With Shading", {194, 131, 60, 11}});
  t.controls.push_back({D::kIdReadCount, ControlKind::Text, "", {258, 132, 60, 9}});
  // Gain rows are 14 units apart from y 150; each offset row sits 42 units lower, so offsets
  // follow at 192, 206 and 220.
  for (int b = 0; b < 3; ++b) {
    const int y = 150 + b * 14;
    t.controls.push_back({D::kIdGainLabelFirst + b, ControlKind::Text, "", {7, y, 60, 9}});
    t.controls.push_back({D::kIdGainFirst + b, ControlKind::TrackBar, "", {68, y - 2, 110, 12}});
    t.controls.push_back({D::kIdGainValueFirst + b, ControlKind::Text, "", {180, y, 26, 9}, kAlignRight});
    const int yo = y + 42;
    t.controls.push_back({D::kIdOffsetLabelFirst + b, ControlKind::Text, "", {7, yo, 60, 9}});
    t.controls.push_back({D::kIdOffsetFirst + b, ControlKind::TrackBar, "", {68, yo - 2, 110, 12}});
    t.controls.push_back({D::kIdOffsetValueFirst + b, ControlKind::Text, "", {180, yo, 26, 9}, kAlignRight});
  }
  // LED rows are 12 units apart, from y 148 down to 280, beside the gain and offset bars.
  for (int k = 0; k < D::kLedBars; ++k) {
    const int y = 148 + k * 12;
    t.controls.push_back({-1, ControlKind::Text, kLedNames[k], {214, y + 1, 80, 9}});
    t.controls.push_back({D::kIdLedFirst + k, ControlKind::TrackBar, "", {294, y - 1, 90, 11}});
    t.controls.push_back({D::kIdLedValueFirst + k, ControlKind::Text, "", {386, y + 1, 27, 9}, kAlignRight});
  }
  t.controls.push_back({D::kIdReadLed, ControlKind::PushButton, "Read LE&D", {7, 240, 60, 14}});
  t.controls.push_back({D::kIdSaveLed, ControlKind::PushButton, "Sa&veLED", {72, 240, 60, 14}});
  t.controls.push_back({D::kIdSaveToFile, ControlKind::PushButton, "Save To Fi&le...", {137, 240, 70, 14}});
  t.controls.push_back({D::kIdSaveToFlash, ControlKind::PushButton, "&Save To Flash", {7, 258, 60, 14}});
  t.controls.push_back({D::kIdDelay, ControlKind::Edit, "", {72, 258, 60, 14}, kNumber | kAlignRight});
  t.controls.push_back({D::kIdSetDelay, ControlKind::PushButton, "Set Delay", {137, 258, 70, 14}});
  t.controls.push_back({D::kIdClose, ControlKind::PushButton, "&Close", {7, 279, 60, 14}});
  return t;
}

// The worker is built here but only starts through StartMonitoring.
CSensorMonitorDlg::CSensorMonitorDlg() : CDialog(MakeTemplate()), worker_(GetScanner()) {}

CSensorMonitorDlg::~CSensorMonitorDlg() { worker_.Stop(); }

bool CSensorMonitorDlg::OnInitDialog() {
  LocalizeDialog();
  CScannerKestrel& scanner = GetScanner();
  const bool sensorMonitorUser = GetUserLevel() == kUserLevelSensorMonitor;
  if (sensorMonitorUser) {
    // The sensor monitor user starts from the device's own lamp values, in colour at 300 dpi.
    try {
      scanner.ApplyAdjustData(scanner.ReadAdjustData());
    } catch (const CCmdError&) {
      // The record's values stay.
    }
  }
  const tagSETTING& r = scanner.Record();
  // The read settings are saved before anything below changes them, so OnDestroy can put them
  // back.
  opening_ = {r.scanKind, r.xResolution, r.yResolution, r.samplesPerPixel};
  CComboBoxCtrl resolution = ComboBox(kIdResolution);
  for (int dpi : kResolutions) resolution.AddString(std::to_string(dpi));
  const auto at = std::find(kResolutions.begin(), kResolutions.end(), static_cast<int>(r.xResolution));
  // A record resolution that is not in the list, such as 400 dpi, selects 200 dpi.
  int resolutionIndex = at == kResolutions.end() ? kDefaultResolutionIndex : static_cast<int>(at - kResolutions.begin());
  CComboBoxCtrl colour = ComboBox(kIdColour);
  colour.AddString(Translate("Color"));
  colour.AddString(Translate("Gray"));
  // Three samples per pixel means colour; any other count shows as gray.
  int colourIndex = r.samplesPerPixel == 3 ? kColourIndex : kGrayIndex;
  if (sensorMonitorUser) {
    resolutionIndex = 2;  // 300
    colourIndex = kColourIndex;
  }
  resolution.SetCurSel(resolutionIndex);
  colour.SetCurSel(colourIndex);

  const int format = scanner.Extras().sensorFormat;
  // The feeder's dark read is not chosen here: the box stays as it is and cannot be used.
  if (format == analog::kFeederFormat) {
    EnableItem(kIdBlack, false);
  } else {
    // On the flatbed the box starts unchecked, so the first read is lit; other formats keep the
    // box's state.
    if (format == analog::kFlatbedFormat) CheckItem(kIdBlack, false);
    EnableItem(kIdBlack, true);
  }
  for (int b = 0; b < 3; ++b) {
    TrackBar(kIdGainFirst + b).SetRange(0, 255);
    TrackBar(kIdOffsetFirst + b).SetRange(0, 255);
  }
  for (int k = 0; k < kLedBars; ++k) TrackBar(kIdLedFirst + k).SetRange(0, analog::kLedMax);
  // The worker gets the initial choice before the labels and bars are drawn from it.
  worker_.SetChoice(CurrentChoice());
  RefreshLabels();
  RefreshBars();
  ShowLine();
  // Posted rather than called, so monitoring starts only after initialisation has returned.
  if (sensorMonitorUser) PostMessage(kMessageStartMonitor);
  return true;
}

MonitorChoice CSensorMonitorDlg::CurrentChoice() const {
  MonitorChoice choice;
  const int resolutionIndex = ComboBox(kIdResolution).GetCurSel();
  // An empty or out-of-range selection falls back to 200 dpi.
  choice.resolution = static_cast<uint16_t>(
      resolutionIndex >= 0 && resolutionIndex < static_cast<int>(kResolutions.size()) ? kResolutions[resolutionIndex]
                                                                                        : kResolutions[kDefaultResolutionIndex]);
  choice.samplesPerPixel = ComboBox(kIdColour).GetCurSel() == kGrayIndex ? 1 : 3;
  choice.scanKind = IsItemChecked(kIdBlack) ? MonitorChoice::kDarkScanKind : MonitorChoice::kLitScanKind;
  return choice;
}

void CSensorMonitorDlg::ChoiceChanged() {
  worker_.SetChoice(CurrentChoice());
  RefreshLabels();
}

void CSensorMonitorDlg::StartMonitoring() {
  // A start while already running is ignored, so the timer is not set twice.
  if (worker_.IsRunning()) return;
  worker_.SetChoice(CurrentChoice());
  worker_.Start();
  SetTimer(kDisplayTimer, kDisplayMs);
}

void CSensorMonitorDlg::StopMonitoring() {
  worker_.Stop();
  KillTimer(kDisplayTimer);
}

void CSensorMonitorDlg::ToggleMonitor() {
  if (IsItemChecked(kIdMonitor)) StartMonitoring();
  else StopMonitoring();
}

void CSensorMonitorDlg::ToggleShading() {
  // Turning shading on when there is no shading data is undone at once.
  if (IsItemChecked(kIdWithShading) && !HasShadingData()) {
    CheckItem(kIdWithShading, false);
    MessageBox("No Shading Data.", " BenchTool.exe");
  }
  // The references fit only the settings they were read with.
  const bool shading = IsItemChecked(kIdWithShading);
  EnableItem(kIdResolution, !shading);
  EnableItem(kIdColour, !shading);
  ShowLine();
}

void CSensorMonitorDlg::ShowLine() {
  MonitorChoice readWith;
  // The line comes with the choice it was read with, so the graph and statistics use that sample
  // count even after the controls change.
  const CSumBuf line = worker_.LastLine(&readWith);
  // With shading on, the line is corrected by the white and black reference lines kept by
  // SaveToFile.
  shown_ = IsItemChecked(kIdWithShading) ? ApplyMonitorShading(line, white_, black_) : line;
  SetItemPicture(kIdGraph, DrawSensorLineGraph(shown_, readWith.samplesPerPixel, kGraphWidth, kGraphHeight));
  const auto [front, back] = SensorMonitorStatsText(shown_, readWith.samplesPerPixel);
  SetDlgItemText(kIdStatsFront, front);
  SetDlgItemText(kIdStatsBack, back);
  const std::string error = worker_.LastError();
  // A worker error takes the place of the read count.
  SetDlgItemText(kIdReadCount, error.empty() ? std::to_string(worker_.ReadCount()) : error);
}

void CSensorMonitorDlg::OnTimer(int id) {
  if (id != kDisplayTimer) return CDialog::OnTimer(id);
  const uint64_t reads = worker_.ReadCount();
  // With no new read there is nothing to redraw, and no further line is requested.
  if (reads == shownReads_) return;
  shownReads_ = reads;
  ShowLine();
  worker_.RequestLine();
}

void CSensorMonitorDlg::RefreshLabels() {
  const MonitorChoice choice = CurrentChoice();
  const BarLabels labels = LabelsFor(GetScanner().Extras().sensorFormat, choice.samplesPerPixel == 3);
  for (int b = 0; b < 3; ++b) {
    SetDlgItemText(kIdGainLabelFirst + b, Translate(labels.gain[b]));
    SetDlgItemText(kIdOffsetLabelFirst + b, Translate(labels.offset[b]));
    EnableItem(kIdGainFirst + b, labels.used[b]);
    EnableItem(kIdOffsetFirst + b, labels.used[b]);
  }
}

void CSensorMonitorDlg::RefreshBars() {
  CScannerKestrel& scanner = GetScanner();
  std::array<int, 3> gains{};
  std::array<int, 3> offsets{};
  std::array<int, kLedBars> leds{};
  {
    // Values are copied under the lock and the controls are set after it is released, so the
    // worker is not held up by UI work.
    std::lock_guard guard(worker_.Lock());
    for (int b = 0; b < 3; ++b) {
      gains[b] = analog::ChannelGain(scanner, kBarChannel[b]);
      offsets[b] = analog::ChannelOffset(scanner, kBarChannel[b]);
    }
    for (int k = 0; k < kLedBars; ++k) leds[k] = LedOfBar(scanner.Record(), k);
  }
  // SetPos can raise scroll notifications; while this flag is set, OnNotify ignores them, so a
  // refresh does not write the same values back.
  refreshing_ = true;
  for (int b = 0; b < 3; ++b) {
    TrackBar(kIdGainFirst + b).SetPos(gains[b]);
    SetDlgItemInt(kIdGainValueFirst + b, gains[b]);
    TrackBar(kIdOffsetFirst + b).SetPos(offsets[b]);
    SetDlgItemInt(kIdOffsetValueFirst + b, offsets[b]);
  }
  for (int k = 0; k < kLedBars; ++k) {
    TrackBar(kIdLedFirst + k).SetPos(leds[k]);
    SetDlgItemInt(kIdLedValueFirst + k, leds[k]);
  }
  refreshing_ = false;
}

void CSensorMonitorDlg::BarMoved(int id) {
  // The value stays within the bar's range: 0..255 for gains and offsets, 0..analog::kLedMax for
  // LEDs.
  const int value = TrackBar(id).GetPos();
  CScannerKestrel& scanner = GetScanner();
  std::lock_guard guard(worker_.Lock());
  if (id >= kIdGainFirst && id < kIdGainFirst + 3) {
    analog::SetChannelGain(scanner, kBarChannel[id - kIdGainFirst], value);
    SetDlgItemInt(kIdGainValueFirst + (id - kIdGainFirst), value);
  } else if (id >= kIdOffsetFirst && id < kIdOffsetFirst + 3) {
    analog::SetChannelOffset(scanner, kBarChannel[id - kIdOffsetFirst], value);
    SetDlgItemInt(kIdOffsetValueFirst + (id - kIdOffsetFirst), value);
  } else if (id >= kIdLedFirst && id < kIdLedFirst + kLedBars) {
    // An LED bar changes only the record here; no device command is sent.
    LedOfBar(scanner.Record(), id - kIdLedFirst) = static_cast<uint16_t>(value);
    SetDlgItemInt(kIdLedValueFirst + (id - kIdLedFirst), value);
  }
}

void CSensorMonitorDlg::OnNotify(int id, int code) {
  // Scrolls from any bar go to BarMoved, which ignores ids outside the three bar groups.
  if (code == kNotifyScroll && !refreshing_) return BarMoved(id);
  CDialog::OnNotify(id, code);
}

void CSensorMonitorDlg::ReadLedFile() {
  const std::filesystem::path path = TempFolder() / led_file::kFileName;
  CScannerKestrel& scanner = GetScanner();
  try {
    std::lock_guard guard(worker_.Lock());
    // A negative result means the file was not read, and the device is left unchanged.
    if (led_file::Read(path, scanner) < 0) {
      MessageBox(Translate("Cannot read ") + path.string(), "", kMbIconError);
      return;
    }
    // The record now holds the file's LED values, which are sent to the device as adjust data.
    scanner.WriteAdjustData(scanner.BuildAdjustData());
  } catch (const CCmdError& error) {
    MessageBox(error.GetErrorText(), "", kMbIconError);
  }
  // The bars are refreshed even after a failure, so they show what the record holds.
  RefreshBars();
}

void CSensorMonitorDlg::SaveLedFile() {
  const std::filesystem::path path = TempFolder() / led_file::kFileName;
  bool written = false;
  {
    std::lock_guard guard(worker_.Lock());
    written = led_file::Write(path, GetScanner());
  }
  if (!written) MessageBox(Translate("Cannot write ") + path.string(), "", kMbIconError);
}

void CSensorMonitorDlg::SaveToFile() {
  CScannerKestrel& scanner = GetScanner();
  MonitorChoice choice = worker_.GetChoice();
  // A lit line is read whatever the Black box says, at the worker's current resolution and colour.
  choice.scanKind = MonitorChoice::kLitScanKind;
  CSumBuf line;
  bool bothSides = false;
  try {
    std::lock_guard guard(worker_.Lock());
    CSensorMonitorWorker::ReadLine(scanner, choice, line);
    bothSides = scanner.Record().duplex != 0;
  } catch (const CCmdError& error) {
    MessageBox(error.GetErrorText(), "", kMbIconError);
    return;
  }
  FileDialogRequest request;
  request.save = true;
  request.filter = "Text File(*.txt)|*.txt|All Files(*.*)|*.*||";
  request.defaultExtension = "txt";
  const std::optional<std::string> chosen = TheOperator().ChooseFile(request);
  if (!chosen) return;
  if (!WriteSensorLineFile(*chosen, line, choice.samplesPerPixel, bothSides)) {
    MessageBox(Translate("Cannot write ") + *chosen, "", kMbIconError);
    return;
  }
  // The reference lines are kept, as read, for "With Shading".
  if (IsWhiteReferenceName(*chosen)) white_ = line;
  if (IsBlackReferenceName(*chosen)) black_ = line;
}

void CSensorMonitorDlg::SaveToFlash() {
  CScannerKestrel& scanner = GetScanner();
  try {
    std::lock_guard guard(worker_.Lock());
    tagSETTING& r = scanner.Record();
    // Group 1 of the gains and offsets and the saved LEDs are the record's stored set.
    std::copy(std::begin(r.gain[0]), std::end(r.gain[0]), r.gain[1]);
    std::copy(std::begin(r.offset[0]), std::end(r.offset[0]), r.offset[1]);
    std::copy(std::begin(r.frontLed), std::end(r.frontLed), r.savedFrontLed);
    std::copy(std::begin(r.backLed), std::end(r.backLed), r.savedBackLed);
    // The light record keeps what the device holds beyond the adjust data at its start.
    CCDB_LightAdjMode record;
    try {
      record = scanner.ReadLightAdjustData();
    } catch (const CCmdError&) {
      record = CCDB_LightAdjMode();
    }
    const CCDB_AdjustData values = scanner.BuildAdjustData();
    // Only the first kLength bytes are replaced; the rest of the record is written back as it was
    // read.
    for (size_t i = 0; i < CCDB_AdjustData::kLength; ++i) record.Set8(i, values.Get8(i));
    scanner.SaveLightAdjustData(record);
  } catch (const CCmdError& error) {
    MessageBox(error.GetErrorText(), "", kMbTopmost | kMbIconError);
  }
}

void CSensorMonitorDlg::SetDelay() {
  CScannerKestrel& scanner = GetScanner();
  // In boot mode the button does nothing.
  if (scanner.IsBootMode()) return;
  const std::optional<long long> delay = GetDlgItemInt(kIdDelay);
  // An empty, negative or too-large entry is ignored without a message, so the value always fits
  // 32 bits.
  if (!delay || *delay < 0 || *delay > 0xFFFFFFFFLL) return;
  try {
    std::lock_guard guard(worker_.Lock());
    scanner.WriteDelay(static_cast<uint32_t>(*delay));
  } catch (const CCmdError& error) {
    MessageBox(error.GetErrorText(), "", kMbIconError);
  }
}

bool CSensorMonitorDlg::OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message != kMessageStartMonitor) return CDialog::OnMessage(message, wParam, lParam);
  // The Monitor box is checked so that it matches the worker started here.
  CheckItem(kIdMonitor, true);
  StartMonitoring();
  return true;
}

void CSensorMonitorDlg::OnCommand(int id, int code) {
  // A new combo selection reaches the worker at once, even while it runs.
  if ((id == kIdResolution || id == kIdColour) && code == kNotifySelEndOk) return ChoiceChanged();
  if (code != kNotifyClicked) return CDialog::OnCommand(id, code);
  switch (id) {
    case kIdBlack: return ChoiceChanged();
    case kIdMonitor: return ToggleMonitor();
    case kIdWithShading: return ToggleShading();
    case kIdReadLed: return ReadLedFile();
    case kIdSaveLed: return SaveLedFile();
    case kIdSaveToFile: return SaveToFile();
    case kIdSaveToFlash: return SaveToFlash();
    case kIdSetDelay: return SetDelay();
    case kIdClose: return EndDialog(kIdCancel);
    default: return CDialog::OnCommand(id, code);
  }
}

void CSensorMonitorDlg::OnDestroy() {
  StopMonitoring();
  CheckItem(kIdMonitor, false);
  // The adjustment values set here stay; the read settings go back to what they were.
  tagSETTING& r = GetScanner().Record();
  // Only these four read settings are restored; gains, offsets and LEDs stay in the record as set
  // here.
  r.scanKind = opening_.scanKind;
  r.xResolution = opening_.xResolution;
  r.yResolution = opening_.yResolution;
  r.samplesPerPixel = opening_.samplesPerPixel;
}

void RunSensorMonitor() {
  CSensorMonitorDlg dialog;
  dialog.DoModal();
}
