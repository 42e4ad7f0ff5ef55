/*
 * Reads the imprinter's leading and trailing registration from the scanner as two signed 16-bit
 * dot counts, shows them as millimetre text, and writes edited values back. The shown text is
 * remembered so Set can tell untouched fields apart and keep their exact dots. After a successful
 * write the values are read back and shown again.
 */
#include "gui/adjust/CImprinterResistDlg.h"

#include <optional>

#include "adjust/RegistMillimetres.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/DocumentLength.h"

DialogTemplate CImprinterResistDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Imprinter Regist";
  t.caption = "Imprinter Regist";
  t.cx = 186;
  t.cy = 82;
  t.controls = {
      {-1, ControlKind::Text, "From &Leading Edge :", {7, 10, 80, 8}},
      {kIdLeading, ControlKind::Edit, "", {90, 8, 50, 12}, kAlignRight},
      {-1, ControlKind::Text, "mm", {144, 10, 20, 8}},
      {-1, ControlKind::Text, "From &Trail Edge :", {7, 28, 80, 8}},
      {kIdTrail, ControlKind::Edit, "", {90, 26, 50, 12}, kAlignRight},
      {-1, ControlKind::Text, "mm", {144, 28, 20, 8}},
      // The imprinter's test print needs the imprinter scan pages; not offered yet.
      {kIdTest, ControlKind::PushButton, "| <- T&est -> |", {7, 58, 60, 15}, kDisabled},
      {kIdSet, ControlKind::DefaultButton, "&Set", {72, 58, 50, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {128, 58, 50, 15}},
  };
  return t;
}

CImprinterResistDlg::CImprinterResistDlg() : CDialog(MakeTemplate()) {}

bool CImprinterResistDlg::OnInitDialog() {
  LocalizeDialog();
  ReadFromScanner();
  return true;
}

void CImprinterResistDlg::ReadFromScanner() {
  SwallowCommandErrors([&] {
    CMsgBuffer data = GetScanner().ReadRegistData(CScanner::kRegistSetImprinter);
    // A failed read or a reply shorter than four bytes keeps the previous leading_ and trail_,
    // which start at zero.
    if (data.GetSize() < 4) return;
    leading_ = static_cast<int16_t>(data.Get16(0));
    trail_ = static_cast<int16_t>(data.Get16(2));
  });
  shownLeading_ = RegistMillimetres::Text(leading_);
  shownTrail_ = RegistMillimetres::Text(trail_);
  SetDlgItemText(kIdLeading, shownLeading_);
  SetDlgItemText(kIdTrail, shownTrail_);
}

void CImprinterResistDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  if (id == kIdSet) Set();
  if (id == kIdClose) EndDialog(kIdClose);
}

void CImprinterResistDlg::Set() {
  auto entry = [this](int id, const std::string& shown, int16_t current) -> std::optional<int16_t> {
    std::string text = GetDlgItemText(id);
    if (text == shown) return current;  // untouched: the exact dots stay
    return RegistMillimetres::ParseDots(text);
  };
  std::optional<int16_t> leading = entry(kIdLeading, shownLeading_, leading_);
  std::optional<int16_t> trail = entry(kIdTrail, shownTrail_, trail_);
  // Both fields are parsed before the check; when both are invalid the focus goes to the leading
  // field.
  if (!leading || !trail) {
    MessageBox(kInvalidParameterError);
    SetFocusItem(!leading ? kIdLeading : kIdTrail);
    return;
  }
  // Both values go out as their 16-bit patterns, leading at byte 0 and trail at byte 2, the same
  // layout ReadFromScanner decodes.
  CMsgBuffer data(4);
  data.Set16(0, static_cast<uint16_t>(*leading));
  data.Set16(2, static_cast<uint16_t>(*trail));
  if (ShowCommandErrors(this, [&] { GetScanner().WriteRegistData(CScanner::kRegistSetImprinter, data); }))
    ReadFromScanner();
}
