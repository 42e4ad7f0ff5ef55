/*
 * Lays out and draws the ultrasonic sensor page from a fixed list of controls. The "By Level"
 * group, its labels, bars and texts are created disabled, and OnStart enables them right after
 * creation. OnStart also gives the three bars a byte range. Draw writes the level, noise and
 * paper-detect bytes as bars with hex text, and sets three lamps from bits of one flags byte. The
 * phase lamps show fixed pictures.
 */
#include "gui/check/CAnalogUSSExDlg.h"

#include "check/AnalogSensorBlock.h"

DialogTemplate CAnalogUSSExDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "309";
  t.cx = 230;
  t.cy = 120;
  t.controls = {
      {kIdLampDetect, ControlKind::Picture, "", {8, 8, 10, 10}},
      {-1, ControlKind::Text, "Detect", {22, 9, 60, 9}},
      {kIdGroupByLevel, ControlKind::GroupBox, "By Level", {4, 22, 222, 44}, kDisabled},
      {kIdLampByLevel, ControlKind::Picture, "", {10, 34, 10, 10}},
      {kIdLabelSonic, ControlKind::Text, "Sonic :", {24, 33, 30, 9}, kDisabled},
      {kIdBarSonic, ControlKind::Progress, "", {56, 33, 130, 9}, kDisabled},
      {kIdTextSonic, ControlKind::Text, "", {192, 33, 20, 9}, kDisabled},
      {kIdLabelNoise, ControlKind::Text, "Noise :", {24, 49, 30, 9}, kDisabled},
      {kIdBarNoise, ControlKind::Progress, "", {56, 49, 130, 9}, kDisabled},
      {kIdTextNoise, ControlKind::Text, "", {192, 49, 20, 9}, kDisabled},
      {-1, ControlKind::GroupBox, "By Phase", {4, 70, 222, 24}},
      {kIdLampByPhase, ControlKind::Picture, "", {10, 80, 10, 10}},
      {-1, ControlKind::Text, "Phase :", {24, 81, 30, 9}},
      {kIdLampPhaseFirst + 0, ControlKind::Picture, "", {56, 80, 10, 10}},
      {kIdLampPhaseFirst + 1, ControlKind::Picture, "", {70, 80, 10, 10}},
      {kIdLampPhaseFirst + 2, ControlKind::Picture, "", {84, 80, 10, 10}},
      {kIdLampPhaseFirst + 3, ControlKind::Picture, "", {98, 80, 10, 10}},
      {kIdLampPhaseFirst + 4, ControlKind::Picture, "", {112, 80, 10, 10}},
      {kIdLampPhaseFirst + 5, ControlKind::Picture, "", {126, 80, 10, 10}},
      {kIdLampPhaseFirst + 6, ControlKind::Picture, "", {140, 80, 10, 10}},
      {kIdLampPhaseFirst + 7, ControlKind::Picture, "", {154, 80, 10, 10}},
      {kIdLampDetectPaper, ControlKind::Picture, "", {10, 102, 10, 10}},
      {-1, ControlKind::Text, "Detect Paper", {24, 103, 50, 9}},
      {kIdBarDetectPaper, ControlKind::Progress, "", {76, 103, 110, 9}},
      {kIdTextDetectPaper, ControlKind::Text, "", {192, 103, 20, 9}},
  };
  return t;
}

CAnalogUSSExDlg::CAnalogUSSExDlg() : CAnalogPage(MakeTemplate()) {}

void CAnalogUSSExDlg::OnStart() {
  // This only reaches bars whose ids were kept, which is true here because every bar has a
  // non-negative id.
  for (int id : {kIdBarSonic, kIdBarNoise, kIdBarDetectPaper}) SetBarRange(id);
  for (int id : {kIdGroupByLevel, kIdLabelSonic, kIdLabelNoise, kIdBarSonic, kIdBarNoise, kIdTextSonic, kIdTextNoise})
    EnableItem(id, true);
}

void CAnalogUSSExDlg::Draw(const uint8_t* block) {
  using B = AnalogSensorBlock;
  ShowValue(kIdBarSonic, kIdTextSonic, block[B::kUssLevel]);
  ShowValue(kIdBarNoise, kIdTextNoise, block[B::kUssNoise]);
  ShowValue(kIdBarDetectPaper, kIdTextDetectPaper, block[B::kUssDetectPaper]);
  const uint8_t flags = block[B::kUssFlags];
  // A set flag bit shows kLampLit and a clear bit shows kLampDark.
  auto lamp = [](bool lit) { return lit ? kLampLit : kLampDark; };
  ShowLamp(kIdLampDetectPaper, lamp(flags & B::kUssFlagDetectPaper));
  ShowLamp(kIdLampByLevel, lamp(flags & B::kUssFlagByLevel));
  ShowLamp(kIdLampDetect, lamp(flags & B::kUssFlagDetect));
  // The phase detection is not reported in the block.
  ShowLamp(kIdLampByPhase, kLampDark);
  // All eight phase lamps, ids kIdLampPhaseFirst through kIdLampPhaseLast inclusive, always show
  // kLampPhase whatever the block holds.
  for (int id = kIdLampPhaseFirst; id <= kIdLampPhaseLast; ++id) ShowLamp(id, kLampPhase);
}
