/*
 * Builds the main menu dialog. The template places every button; buttons for higher user levels
 * start hidden and disabled. When the dialog opens, ApplyUserLevel reveals buttons by level and
 * the sensor-version box appears if the scanner revision allows it. CompactLayout then repacks the
 * visible buttons and sizes the window, after which the dialog is localized and the device-change
 * listener is started. OnCommand sends each button to a modal dialog or adjustment, and refreshes
 * the count and serial line afterwards where those may have changed. All Adjustment chains the
 * registration and light runs (plus the full adjustment for factory users), numbering the steps
 * through step_ and allAdjustment_.
 */
#include "gui/app/CKestrelToolDlg.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/ToolIni.h"
#include "app/UserLevel.h"
#include "device/CCDB_AdjustData.h"
#include "adjust/AdjustmentSelection.h"
#include "adjust/AdjustmentStepList.h"
#include "adjust/CReferenceLightAdjustment.h"
#include "gui/adjust/CAdjustmentDlg.h"
#include "gui/adjust/CScallingControlDialog.h"
#include "gui/app/AppAccess.h"
#include "gui/check/CADConDlg.h"
#include "gui/check/CDCONCheckDlg.h"
#include "gui/check/CSensorMonitorDlg.h"
#include "gui/wizard/RunBoardCheck.h"
#include "gui/check/CHardwareDlg.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CScannerCfgDlg.h"
#include "gui/app/CommandGuard.h"
#include "gui/app/NotAvailable.h"
#include "gui/device/CDeviceChangeListener.h"
#include "gui/device/CWaitDeviceArrival.h"
#include "gui/device/CWaitDialog.h"
#include "gui/dialogs/CCheckDeviceDlg.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/firmware/CFirmLoadDialog.h"
#include "gui/framework/PaintedPictures.h"
#include "gui/scan/CTesselSettingDlg.h"
#include "gui/service/CTestDlg.h"
#include "gui/scanner/CCountersDlg.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Control ids for the group frames and the labels that have no public id.
constexpr int kGroupAdjustment = 2001;
constexpr int kGroupService = 2002;
constexpr int kGroupFactory = 2003;
constexpr int kLabelTotal = 2004;
constexpr int kLabelSensor = 2005;
// Where the button groups start, below the information rows.
constexpr int kGroupsTop = 46;
// Used instead of kGroupsTop when the sensor-version box is shown, to make room for it.
constexpr int kGroupsTopWithSensorBox = 68;

// Button geometry in dialog units.
constexpr int kLeftColumnX = 13;
constexpr int kRightColumnX = 128;
constexpr int kButtonWidth = 98;
constexpr int kButtonHeight = 15;
constexpr int kButtonPitch = 18;
constexpr int kGroupTitle = 12;  // from a group's top to its first button
constexpr int kGroupGap = 6;

// A group frame and the ids of the buttons in its left and right columns, in template order.
struct Group {
  int id;
  std::vector<int> left;
  std::vector<int> right;
};

// CompactLayout reaches these groups by index (0 adjustment, 1 service, 2 factory), so the order
// must stay as it is.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {kGroupAdjustment,
       {CKestrelToolDlg::kIdAllAdjustment, CKestrelToolDlg::kIdRegistration,
        CKestrelToolDlg::kIdLight, CKestrelToolDlg::kIdManualAdjust, CKestrelToolDlg::kIdScaleRate,
        CKestrelToolDlg::kIdLightByPlate},
       {}},
      {kGroupService,
       {},
       {CKestrelToolDlg::kIdCounter, CKestrelToolDlg::kIdCheckDevice,
        CKestrelToolDlg::kIdDconCheck, CKestrelToolDlg::kIdFirmLoad,
        CKestrelToolDlg::kIdCmosMonitor}},
      {kGroupFactory,
       {CKestrelToolDlg::kIdTest, CKestrelToolDlg::kIdTestScan, CKestrelToolDlg::kIdAdCon,
        CKestrelToolDlg::kIdHardware},
       {CKestrelToolDlg::kIdInfrared, CKestrelToolDlg::kIdBoardCheck, CKestrelToolDlg::kIdClear,
        CKestrelToolDlg::kIdInitialize}},
  };
  return groups;
}

ControlTemplate Button(int id, const char* text, int x, int y, uint32_t style) {
  return {id, ControlKind::PushButton, text, {x, y, kButtonWidth, kButtonHeight}, style};
}

}  // namespace

DialogTemplate CKestrelToolDlg::MakeTemplate() {
  // Buttons marked with this start both hidden and disabled; ApplyUserLevel turns them on for the
  // levels that get them.
  constexpr uint32_t kOff = kHidden | kDisabled;
  DialogTemplate t;
  t.name = "M410M400 Tool";
  t.caption = "M410M400 Tool";
  t.cx = 239;
  t.cy = 293;
  // These are only starting positions, because CompactLayout places every button again. Example:
  // row(0, 2) = 48 + 12 + 2 * 18 = 96. Every call passes 0 for the group argument.
  auto row = [](int group, int index) { return 48 + kGroupTitle + index * kButtonPitch + group; };
  // 48 + 12 + 6 * 18 + 6 = 174, the first free place below six rows of buttons. Example:
  // factoryRow(1) = 174 + 12 + 18 = 204.
  const int factoryTop = 48 + kGroupTitle + 6 * kButtonPitch + kGroupGap;
  auto factoryRow = [&](int index) { return factoryTop + kGroupTitle + index * kButtonPitch; };
  t.controls = {
      {kIdInfo, ControlKind::Edit, "", {7, 7, 225, 12}, kReadOnly},
      {kLabelTotal, ControlKind::Text, "Total Count :", {7, 26, 50, 9}},
      {kIdTotalCount, ControlKind::Edit, "", {58, 24, 62, 12}, kReadOnly | kAlignRight},
      {kLabelSensor, ControlKind::Text, "Image Sensor :", {7, 47, 50, 9}, kHidden},
      {kIdSensorVersion, ControlKind::ImageCombo, "", {58, 42, 174, 20}, kOff},
      {kGroupAdjustment, ControlKind::GroupBox, "Adjustment", {7, 48, 110, 120}},
      {kGroupService, ControlKind::GroupBox, "Service", {122, 48, 110, 120}},
      {kGroupFactory, ControlKind::GroupBox, "Factory and Test", {7, factoryTop, 225, 84}},
      Button(kIdAllAdjustment, "&All Adjustment", kLeftColumnX, row(0, 0), 0),
      Button(kIdRegistration, "&Registration Adjustment...", kLeftColumnX, row(0, 1), 0),
      Button(kIdLight, "&Light Adjustment...", kLeftColumnX, row(0, 2), 0),
      Button(kIdManualAdjust, "&Manual Adjust...", kLeftColumnX, row(0, 3), kHidden),
      Button(kIdScaleRate, "Scale Rate Ad&justment...", kLeftColumnX, row(0, 4), kOff),
      Button(kIdLightByPlate, "&Light Adjustment by Plate...", kLeftColumnX, row(0, 5), kOff),
      Button(kIdCounter, "Co&unter", kRightColumnX, row(0, 0), 0),
      Button(kIdCheckDevice, "Check De&vice...", kRightColumnX, row(0, 1), 0),
      Button(kIdDconCheck, "&Dcon Check...", kRightColumnX, row(0, 2), 0),
      Button(kIdFirmLoad, "&Firm Load...", kRightColumnX, row(0, 3), 0),
      Button(kIdCmosMonitor, "CM&OS Monitor...", kRightColumnX, row(0, 4), kOff),
      Button(kIdTest, "Test(&y)", kLeftColumnX, factoryRow(0), kOff),
      Button(kIdTestScan, "&Test Scan ", kLeftColumnX, factoryRow(1), kOff),
      Button(kIdAdCon, "ADCo&n...", kLeftColumnX, factoryRow(2), kOff),
      Button(kIdHardware, "&Hardware...", kLeftColumnX, factoryRow(3), kOff),
      Button(kIdInfrared, "INFRARED LIGHT(&P) ...", kRightColumnX, factoryRow(0), kOff),
      Button(kIdBoardCheck, "&Board Check...", kRightColumnX, factoryRow(1), kOff),
      Button(kIdClear, "C&lear", kRightColumnX, factoryRow(2), kOff),
      Button(kIdInitialize, "&Initialize", kRightColumnX, factoryRow(3), kOff),
      {kIdAbout, ControlKind::PushButton, "A&bout...", {7, 271, 60, kButtonHeight}},
      {kIdClose, ControlKind::PushButton, "&Close", {172, 271, 60, kButtonHeight}},
  };
  return t;
}

CKestrelToolDlg::CKestrelToolDlg() : CDialog(MakeTemplate()) {
  // F1 acts like the All Adjustment button.
  AddAccelerator(Qt::Key_F1, kIdAllAdjustment);
}

CKestrelToolDlg::~CKestrelToolDlg() = default;

// Only shows and enables buttons, never hides them, so it relies on the hidden template state. The
// >= tests rely on the numeric order of the levels. Manual Adjust is shown at every level. Clear
// and Initialize appear only at exactly the factory level.
void CKestrelToolDlg::ApplyUserLevel(int level) {
  std::vector<int> shown = {kIdManualAdjust};
  if (level >= kUserLevelChecker) shown.push_back(kIdScaleRate);
  if (level == kUserLevelSensorMonitor) shown.push_back(kIdCmosMonitor);
  if (level >= kUserLevelFactory) {
    for (int id : {kIdTest, kIdTestScan, kIdCmosMonitor, kIdAdCon, kIdHardware, kIdInfrared,
                   kIdLightByPlate, kIdBoardCheck}) {
      shown.push_back(id);
    }
  }
  if (level == kUserLevelFactory) {
    shown.push_back(kIdClear);
    shown.push_back(kIdInitialize);
  }
  for (int id : shown) {
    ShowItem(id, true);
    EnableItem(id, true);
  }
}

// The buttons a level does not see leave no holes: each group's visible buttons close up
// in template order, empty groups disappear and the window takes the height it needs.
void CKestrelToolDlg::CompactLayout() {
  // Example for a level that gets neither Scale Rate nor CMOS Monitor and no factory buttons: four
  // rows on each side give a height of 12 + 4 * 18 + 2 = 86. Starting at 46, top becomes 138, the
  // buttons go at 142, and the window is 142 + 15 + 7 = 164 dialog units high.
  CDialogUnits units(Window()->font());
  auto visibleCount = [this](const std::vector<int>& ids) {
    return static_cast<int>(std::count_if(ids.begin(), ids.end(),
                                          [this](int id) { return IsItemVisible(id); }));
  };
  auto place = [&](const std::vector<int>& ids, int x, int top) {
    int row = 0;
    for (int id : ids) {
      if (!IsItemVisible(id)) continue;
      GetDlgItem(id)->setGeometry(units.ToPixels(
          {x, top + kGroupTitle + row * kButtonPitch, kButtonWidth, kButtonHeight}));
      ++row;
    }
  };
  auto frame = [&](int id, DluRect rect, bool used) {
    GetDlgItem(id)->setGeometry(units.ToPixels(rect));
    GetDlgItem(id)->setVisible(used);
  };
  auto groupHeight = [](int rows) { return kGroupTitle + rows * kButtonPitch + 2; };

  const Group& adjustment = Groups()[0];
  const Group& service = Groups()[1];
  const Group& factory = Groups()[2];
  // Depends on the sensor box's visibility, so it must run after OnInitDialog has shown or left
  // hidden that box.
  int top = IsItemVisible(kIdSensorVersion) ? kGroupsTopWithSensorBox : kGroupsTop;
  // Adjustment and service side by side, as high as the fuller of the two.
  int adjustmentRows = visibleCount(adjustment.left);
  int serviceRows = visibleCount(service.right);
  int height = groupHeight(std::max(adjustmentRows, serviceRows));
  place(adjustment.left, kLeftColumnX, top);
  place(service.right, kRightColumnX, top);
  frame(kGroupAdjustment, {7, top, 110, height}, adjustmentRows > 0);
  frame(kGroupService, {122, top, 110, height}, serviceRows > 0);
  top += height + kGroupGap;
  // The factory and test functions below them, for the levels that have them.
  int factoryRows = std::max(visibleCount(factory.left), visibleCount(factory.right));
  if (factoryRows > 0) {
    height = groupHeight(factoryRows);
    place(factory.left, kLeftColumnX, top);
    place(factory.right, kRightColumnX, top);
    top += height + kGroupGap;
  }
  // When there are factory rows, this rectangle is the group's own place. When there are none, the
  // frame is hidden, so the stale height does not matter.
  frame(kGroupFactory, {7, top - height - kGroupGap, 225, height}, factoryRows > 0);

  int buttonsY = top + 4;
  GetDlgItem(kIdAbout)->setGeometry(units.ToPixels({7, buttonsY, 60, kButtonHeight}));
  GetDlgItem(kIdClose)->setGeometry(units.ToPixels({172, buttonsY, 60, kButtonHeight}));
  // Width comes from the template; height ends just below the bottom buttons.
  Window()->setFixedSize(units.X(Template().cx), units.Y(buttonsY + kButtonHeight + 7));
}

bool CKestrelToolDlg::SensorBoxInUse() const { return GetScanner().GetRevision() >= "1.05"; }

bool CKestrelToolDlg::OnInitDialog() {
  int level = GetUserLevel();
  ApplyUserLevel(level);

  bool sensorBox = SensorBoxInUse();
  if (sensorBox) {
    ShowItem(kLabelSensor, true);
    ShowItem(kIdSensorVersion, true);
    EnableItem(kIdSensorVersion, true);
    // The four entries are indexed by sensor version 0 to 3, the indices that SelectSensorVersion
    // and OnSensorVersionChosen use.
    CComboBoxCtrl box = ComboBox(kIdSensorVersion);
    box.SetImageSize(32, 32);
    static const char* const kEntries[kSensorVersionEntries] = {
        "Image sensor version unknown.", "Image sensor version 1.", "Image sensor version 2.",
        "Image sensor version 3."};
    for (int i = 0; i < kSensorVersionEntries; ++i) {
      box.AddItem(Translate(kEntries[i]), DrawSensorVersionImage(i, 48));
    }
  }
  // Must come after ApplyUserLevel and after the sensor box is shown, since it lays out whatever
  // is visible.
  CompactLayout();
  // The selection is read only after the layout is done, and only when the box is in use.
  if (sensorBox) SelectSensorVersion();

  // Read before LocalizeDialog, so it holds the caption as the template set it.
  sectionName_ = GetCaption();
  LocalizeDialog();

  AppendSystemMenu("", 0);
  std::string about = Translate("&About Service Tool...");
  // The fallback text is used when the translation comes back empty.
  AppendSystemMenu(about.empty() ? "Undefined String : IDS_ABOUTBOX" : about, kSysCommandAbout);
  Window()->setWindowIcon(QIcon(DrawProgramIcon(32)));

  // The listener posts device changes to this dialog. OnDestroy drops it so that nothing is posted
  // once the window is gone.
  listener_ = std::make_unique<CDeviceChangeListener>(GetPoster());
  UpdateInfo();
  // Posted rather than called, so the monitor starts only after initialisation has returned,
  // through OnMessage.
  if (level == kUserLevelSensorMonitor) PostMessage(kMessageSensorMonitorStart);
  return true;
}

void CKestrelToolDlg::OnDestroy() { listener_.reset(); }

// In boot mode the service page is not read. If the read fails partway, whatever was already set
// stays and the rest keeps its default, such as a count of 0 and no serial.
void CKestrelToolDlg::UpdateInfo() {
  CScannerKestrel& scanner = GetScanner();
  int32_t count = 0;
  std::optional<std::string> serial;
  if (!scanner.IsBootMode()) {
    SwallowCommandErrors([&] {
      CServiceData page = scanner.ReadServicePage();
      count = page.GetTotalCount();
      serial = page.GetSerialNumber();
    });
  }
  SetDlgItemText(kIdTotalCount, std::to_string(count));
  std::string info = scanner.GetModelName();
  if (serial) info += "        Serial No : " + *serial;
  SetDlgItemText(kIdInfo, info);
}

void CKestrelToolDlg::SelectSensorVersion() {
  if (!SensorBoxInUse()) return;
  ShowCommandErrors(this, [&] {
    SensorVersionPair pair = GetScanner().ReadSensorVersion();
    // Out-of-range values and a front/back mismatch both show entry 0. Examples: (2, 2) shows 2;
    // (2, 3) shows 0; (5, 5) shows 0.
    int front = pair.first < kSensorVersionEntries ? pair.first : 0;
    int back = pair.second < kSensorVersionEntries ? pair.second : 0;
    if (front != back) front = back = 0;
    ComboBox(kIdSensorVersion).SetCurSel(front);
  });
}

void CKestrelToolDlg::OnSensorVersionChosen() {
  if (!SensorBoxInUse()) return;
  int index = ComboBox(kIdSensorVersion).GetCurSel();
  if (index < 0 || index >= kSensorVersionEntries) return;
  // When ShowCommandErrors returns true, the box is read back from the scanner so it shows what
  // the scanner now reports.
  if (ShowCommandErrors(this, [&] { GetScanner().SetSensorVersion(static_cast<uint8_t>(index)); })) {
    SelectSensorVersion();
  }
}

void CKestrelToolDlg::NotAvailable(int id) {
  // The function name comes from the template's button text, or from "" when the id is not in the
  // template.
  const ControlTemplate* control = Template().Find(id);
  ShowNotAvailable(*this, FunctionNameFromButtonText(control ? control->text : ""));
}

void CKestrelToolDlg::OnCommand(int id, int code) {
  // The sensor combo reacts only to the end of a selection. Every other control reacts only to
  // clicks.
  if (id == kIdSensorVersion) {
    if (code == kNotifySelEndOk) OnSensorVersionChosen();
    return;
  }
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdAllAdjustment:
      OnAllAdjustment();
      break;
    case kIdRegistration:
      OnRegistrationAdjustment();
      break;
    case kIdLight:
      OnLightAdjustment();
      break;
    case kIdScaleRate:
      OnScaleRateAdjustment();
      break;
    case kIdCounter: {
      CCountersDlg counters;
      counters.DoModal();
      UpdateInfo();
      break;
    }
    case kIdCheckDevice: {
      CCheckDeviceDlg check;
      check.DoModal();
      break;
    }
    case kIdFirmLoad: {
      CFirmLoadDialog firmLoad;
      firmLoad.DoModal();
      UpdateInfo();
      break;
    }
    case kIdDconCheck:
      RunDconCheck();
      break;
    case kIdCmosMonitor:
      RunSensorMonitor();
      break;
    case kIdBoardCheck:
      RunBoardCheck(GetScanner());
      break;
    case kIdManualAdjust: {
      CScallingControlDialog scaling;
      scaling.DoModal();
      UpdateInfo();
      break;
    }
    case kIdAdCon: {
      CADConDlg adCon;
      adCon.DoModal();
      break;
    }
    case kIdHardware: {
      CHardwareDlg hardware;
      hardware.DoModal();
      break;
    }
    case kIdTest: {
      CTestDlg test;
      test.DoModal();
      UpdateInfo();
      break;
    }
    case kIdTestScan: {
      CTesselSettingDlg tessel;
      tessel.DoModal();
      break;
    }
    case kIdInfrared: {
      CScannerCfgDlg config;
      config.DoModal();
      break;
    }
    case kIdAbout: {
      CAboutDlg about;
      about.DoModal();
      break;
    }
    case kIdClear:
      OnClear();
      break;
    case kIdInitialize:
      OnInitialize();
      break;
    case kIdClose:
      // Close saves the scanner's settings as options before ending; Cancel ends without saving
      // them.
      GetScanner().StoreSettingAsOptions();
      EndDialog(kIdCancel);
      break;
    case kIdCancel:
      EndDialog(kIdCancel);
      break;
    case kIdLightByPlate:
      NotAvailable(id);
      break;
    default:
      break;
  }
}

void CKestrelToolDlg::OnSysCommand(int id) {
  if (id >= 16 && id <= 31) {
    CAboutDlg about;
    about.DoModal();
  }
}

void CKestrelToolDlg::OnAllAdjustment() {
  // A counter rather than a flag, so StepNumber stays non-zero throughout the chain. step_
  // restarts at 0, and each sub-run adds one: registration is step 1 and light is step 2. The
  // factory-only full adjustment keeps the step number from its default selection.
  ++allAdjustment_;
  step_ = 0;
  // Each step runs only when the one before it could run at all.
  bool ran = OnRegistrationAdjustment() && OnLightAdjustment();
  if (ran && GetUserLevel() == kUserLevelFactory) {
    ran = RunAdjustment(AdjustmentSelection::AllAdjustment()) == CAdjustmentDlg::kResultDone;
  }
  if (ran) {
    UpdateInfo();
    if (GetUserLevel() == kUserLevelService) MessageBox(Translate("Completed"));
  }
  --allAdjustment_;
}

// Outside All Adjustment the step number is 0, so a run started alone carries no step number.
int CKestrelToolDlg::StepNumber() const { return allAdjustment_.load() != 0 ? step_ : 0; }

int CKestrelToolDlg::RunAdjustment(AdjustmentSelection selection) {
  CAdjustmentDlg adjustment;
  adjustment.SetSelection(selection);
  adjustment.SetProcedures(StandardAdjustmentProcedures());
  const int result = adjustment.DoModal();
  // The info line is refreshed after every adjustment, whatever its result.
  UpdateInfo();
  return result;
}

bool CKestrelToolDlg::OnRegistrationAdjustment() {
  ++step_;
  AdjustmentSelection selection;
  selection.registration = true;
  selection.doubleFeed = true;
  selection.stepNumber = StepNumber();
  return RunAdjustment(selection) == CAdjustmentDlg::kResultDone;
}

bool CKestrelToolDlg::OnLightAdjustment() {
  ++step_;
  CWaitDialog wait;
  wait.SetMessage(WithStepPrefix(StepNumber(), Translate("Wait!\nA minute to complete for Light Adjustment.")));
  // The worker returns 1 on success and 0 on failure. The arrival wait below runs in either case.
  const int result = wait.Run([] { return ReferenceLightAdjustment(GetScanner()) ? 1 : 0; });
  // The data went to the flash: the scanner restarts into its new state.
  CWaitDeviceArrival arrival(Translate("Wait!\nA little more."));
  arrival.DoModal();
  UpdateInfo();
  return result == 1;
}

void CKestrelToolDlg::OnScaleRateAdjustment() {
  // step_ is incremented even if the user cancels the prompt.
  ++step_;
  int answer = MessageBox(Translate("Set separation-mode on, before you start adjustment."),
                          Translate("Scale adjustment"), kMbOkCancel);
  if (answer != kIdOk) return;
  AdjustmentSelection selection;
  selection.scaleRate = true;
  selection.stepNumber = StepNumber();
  RunAdjustment(selection);
}

void CKestrelToolDlg::OnInitialize() {
  CScannerKestrel& scanner = GetScanner();
  // The sequence stops silently at the first failure.
  SwallowCommandErrors([&] {
    scanner.CommandFC();
    scanner.CommandFD();
    scanner.CommandFE();
    scanner.ClearCounters();
  });
  UpdateInfo();
}

void CKestrelToolDlg::OnClear() {
  CWaitDialog wait;
  // The worker's return value is not used, and the info line is refreshed afterwards in any case.
  wait.Run([] {
    GetScanner().ClearCounters();
    return 0;
  });
  UpdateInfo();
}

// Returns true only for the two messages this dialog handles, so all others pass on.
bool CKestrelToolDlg::OnMessage(unsigned message, uintptr_t, intptr_t) {
  if (message == kMessageSensorMonitorStart) {
    OnSensorMonitorStart();
    return true;
  }
  if (message == CDeviceChangeListener::kMessageDeviceChange) {
    OnDeviceChange();
    return true;
  }
  return false;
}

void CKestrelToolDlg::OnSensorMonitorStart() {
  CScannerKestrel& scanner = GetScanner();
  bool written = ShowCommandErrors(this, [&] {
    CCDB_AdjustData record = scanner.ReadAdjustData();
    // The lamp values of the monitor station, where its INI gives them.
    static const struct {
      size_t offset;
      const char* key;
    } kLamps[] = {{8, "Front.Red"},  {10, "Front.Green"}, {12, "Front.Blue"},
                  {28, "Back.Red"},  {30, "Back.Green"},  {32, "Back.Blue"}};
    for (const auto& lamp : kLamps) {
      // Each lamp's value comes from the station INI, with the record's current value as the
      // default, and is stored back cut to 16 bits. The record is written once, after all six
      // lamps.
      int32_t value = ReadToolIniInt(kIniSectionGravely, lamp.key, record.Get16(lamp.offset));
      record.Set16(lamp.offset, static_cast<uint16_t>(value));
    }
    scanner.WriteAdjustData(record);
  });
  // The monitor opens as if its button had been clicked, but only when the record was written.
  if (written) OnCommand(kIdCmosMonitor, kNotifyClicked);
}

void CKestrelToolDlg::OnDeviceChange() {
  if (!listener_) return;
  // Take() empties the queued changes, so a single settle pause covers a burst of arrivals and
  // removals.
  if (listener_->Take().empty()) return;
  // A device came or went: give the bus a moment to settle, without freezing the window.
  QEventLoop settle;
  // The nested event loop keeps the window painting and answering during the 1.5-second pause.
  QTimer::singleShot(1500, &settle, &QEventLoop::quit);
  settle.exec();
}
