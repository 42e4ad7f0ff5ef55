/*
 * Lays out and draws the registration sensors' page. kSides holds each side's control ids.
 * MakeTemplate walks kSides to stack one group box per side, OnStart gives both bars of each side
 * a byte range, and Draw pairs each entry with its block offsets and flag bit. A thresholdText of
 * 0 marks a side that has no threshold row.
 */
#include "gui/check/CAnalogRegistDlg.h"

#include "check/AnalogSensorBlock.h"

namespace {

struct SideIds {
  const char* group;
  int lamp, valueBar, valueText, luminantBar, luminantText, thresholdText;
};

// The order is left, middle, right, and Draw relies on it by indexing kSides[0], [1] and [2] in
// that order.
constexpr SideIds kSides[] = {
    {"Left", CAnalogRegistDlg::kIdLampLeft, CAnalogRegistDlg::kIdBarValueLeft, CAnalogRegistDlg::kIdTextValueLeft,
     CAnalogRegistDlg::kIdBarLuminantLeft, CAnalogRegistDlg::kIdTextLuminantLeft,
     CAnalogRegistDlg::kIdTextThresholdLeft},
    {"Mid", CAnalogRegistDlg::kIdLampMid, CAnalogRegistDlg::kIdBarValueMid, CAnalogRegistDlg::kIdTextValueMid,
     CAnalogRegistDlg::kIdBarLuminantMid, CAnalogRegistDlg::kIdTextLuminantMid, 0},
    {"Right", CAnalogRegistDlg::kIdLampRight, CAnalogRegistDlg::kIdBarValueRight, CAnalogRegistDlg::kIdTextValueRight,
     CAnalogRegistDlg::kIdBarLuminantRight, CAnalogRegistDlg::kIdTextLuminantRight, 0},
};

}  // namespace

DialogTemplate CAnalogRegistDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "1192";
  t.cx = 230;
  t.cy = 120;
  int y = 2;
  for (const SideIds& side : kSides) {
    const bool threshold = side.thresholdText != 0;
    // Only the left side has a threshold, which adds a 10-unit row, so its group is 44 units high
    // and the others are 34.
    const int height = threshold ? 44 : 34;
    t.controls.push_back({-1, ControlKind::GroupBox, side.group, {4, y, 222, height}});
    t.controls.push_back({side.lamp, ControlKind::Picture, "", {10, y + 12, 10, 10}});
    t.controls.push_back({-1, ControlKind::Text, "Analog Value :", {24, y + 12, 52, 9}});
    t.controls.push_back({side.valueBar, ControlKind::Progress, "", {78, y + 12, 108, 9}});
    t.controls.push_back({side.valueText, ControlKind::Text, "", {192, y + 12, 20, 9}});
    // For the left group at y = 2, the value row sits at 14, the threshold row at 24 and the
    // luminant row at 34.
    int row = y + 22;
    if (threshold) {
      t.controls.push_back({-1, ControlKind::Text, "Threshold :", {24, row, 52, 9}});
      t.controls.push_back({side.thresholdText, ControlKind::Text, "", {192, row, 20, 9}});
      row += 10;
    }
    t.controls.push_back({-1, ControlKind::Text, "Luminant :", {24, row, 52, 9}});
    t.controls.push_back({side.luminantBar, ControlKind::Progress, "", {78, row, 108, 9}});
    t.controls.push_back({side.luminantText, ControlKind::Text, "", {192, row, 20, 9}});
    // Groups are 2 units apart: left spans 2–46, middle starts at 48, right at 84, and y ends at
    // 120.
    y += height + 2;
  }
  // The height becomes 122 here, replacing the 120 set earlier.
  t.cy = y + 2;
  return t;
}

CAnalogRegistDlg::CAnalogRegistDlg() : CAnalogPage(MakeTemplate()) {}

void CAnalogRegistDlg::OnStart() {
  for (const SideIds& side : kSides) {
    SetBarRange(side.valueBar);
    SetBarRange(side.luminantBar);
  }
}

void CAnalogRegistDlg::Draw(const uint8_t* block) {
  using B = AnalogSensorBlock;
  // A single flags byte carries all three lamps, and each side tests only its own bit.
  const uint8_t flags = block[B::kRegistFlags];
  const struct {
    const SideIds& ids;
    size_t value, luminant;
    uint8_t flag;
  } sides[] = {
      {kSides[0], B::kRegistValueLeft, B::kRegistLuminantLeft, B::kRegistFlagLeft},
      {kSides[1], B::kRegistValueMid, B::kRegistLuminantMid, B::kRegistFlagMid},
      {kSides[2], B::kRegistValueRight, B::kRegistLuminantRight, B::kRegistFlagRight},
  };
  for (const auto& side : sides) {
    ShowValue(side.ids.valueBar, side.ids.valueText, block[side.value]);
    ShowValue(side.ids.luminantBar, side.ids.luminantText, block[side.luminant]);
    ShowLamp(side.ids.lamp, (flags & side.flag) ? kLampLit : kLampDark);
  }
  // The threshold has no bar, only its hex text.
  ShowText(kIdTextThresholdLeft, block[B::kRegistThresholdLeft]);
}
