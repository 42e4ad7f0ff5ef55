/*
 * A display-only dialog: on open it reads the extended registration set and decodes it with
 * RegistPositions. It then fills the on and off fields for the left, middle and right positions
 * plus the FB offset, each as millimetres and dots.
 */
#include "gui/adjust/CRegistDataDlg.h"

#include <fmt/format.h>

#include "adjust/RegistMillimetres.h"
#include "adjust/RegistPositions.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Millimetre text first, then the raw dot count in parentheses.
std::string Both(int dots) { return fmt::format("{} mm ({} dot)", RegistMillimetres::Text(dots), dots); }

}  // namespace

DialogTemplate CRegistDataDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Regist Data";
  t.caption = "Regist Data";
  t.cx = 236;
  t.cy = 110;
  t.controls = {
      {-1, ControlKind::Text, "On", {50, 6, 80, 8}, kAlignCenter},
      {-1, ControlKind::Text, "Off", {140, 6, 80, 8}, kAlignCenter},
      {-1, ControlKind::Text, "Left", {7, 20, 40, 8}},
      {-1, ControlKind::Text, "Middle", {7, 36, 40, 8}},
      {-1, ControlKind::Text, "Right", {7, 52, 40, 8}},
      {-1, ControlKind::Text, "FB Offset", {7, 68, 40, 8}},
      {kIdOffset, ControlKind::Edit, "", {50, 66, 80, 12}, kReadOnly | kAlignRight},
      {kIdClose, ControlKind::DefaultButton, "&Close", {178, 88, 50, 15}},
  };
  // Value edits are numbered kIdFirstValue + row * 2 + column, with column 0 for on and 1 for off,
  // so the middle row's off value is kIdFirstValue + 3, i.e. 1403.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column)
      t.controls.push_back({kIdFirstValue + row * 2 + column, ControlKind::Edit, "",
                            {50 + column * 90, 18 + row * 16, 80, 12}, kReadOnly | kAlignRight});
  return t;
}

CRegistDataDlg::CRegistDataDlg() : CDialog(MakeTemplate()) {}

bool CRegistDataDlg::OnInitDialog() {
  LocalizeDialog();
  RegistPositions set;
  bool read = ShowCommandErrors(
      this, [&] { set = RegistPositions::Decode(GetScanner().ReadRegistData(CScanner::kRegistSetExtended)); });
  // A failed read leaves every value field empty, and the dialog still opens.
  if (!read) return true;
  const int rows[3] = {RegistPositions::kLeft, RegistPositions::kMiddle, RegistPositions::kRight};
  for (int row = 0; row < 3; ++row) {
    SetDlgItemText(kIdFirstValue + row * 2, Both(set.positions[rows[row]].on));
    SetDlgItemText(kIdFirstValue + row * 2 + 1, Both(set.positions[rows[row]].off));
  }
  SetDlgItemText(kIdOffset, Both(set.offset));
  return true;
}
