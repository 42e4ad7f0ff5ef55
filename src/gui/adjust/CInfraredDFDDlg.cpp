/*
 * Shows and edits the double-feed sensor's stored block fields and emitter setting, with the live
 * channel 2 and 3 levels and a thickness estimate. The values live in the member fields:
 * ReadFromScanner fills them and ShowValues formats all six in the current base. SwitchBase first
 * takes whatever the entries hold in the old base, so typed values survive a base change. Set
 * validates all four entries, patches only their fields into a freshly read block and re-reads on
 * success; Calculate combines the archived calibration values with a fresh channel 3 reading.
 */
#include "gui/adjust/CInfraredDFDDlg.h"

#include <fmt/format.h>

#include "adjust/DfdThickness.h"
#include "app/CKdvArchiveLong.h"
#include "app/HexField.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/NumberText.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

constexpr const char* kIllegalValue = "Illegal Value";
// Order matters: SwitchBase and Set pair each id by index with its upper limit and, for the first
// three, with its 16-bit member.
constexpr int kEntryIds[] = {CInfraredDFDDlg::kIdThickness, CInfraredDFDDlg::kIdCoefficient,
                             CInfraredDFDDlg::kIdInitConvertor, CInfraredDFDDlg::kIdLight};

}  // namespace

DialogTemplate CInfraredDFDDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Double Feed Detection";
  t.caption = "Double Feed Detection";
  t.cx = 236;
  t.cy = 176;
  t.controls = {
      {-1, ControlKind::Text, "Document Thickness (um)", {7, 10, 100, 8}},
      {kIdThickness, ControlKind::Edit, "", {110, 8, 60, 12}, kAlignRight},
      {-1, ControlKind::Text, "Document Coefficient", {7, 26, 100, 8}},
      {kIdCoefficient, ControlKind::Edit, "", {110, 24, 60, 12}, kAlignRight},
      {-1, ControlKind::Text, "DA Init Convertor", {7, 42, 100, 8}},
      {kIdInitConvertor, ControlKind::Edit, "", {110, 40, 60, 12}, kAlignRight},
      {-1, ControlKind::Text, "Light ", {7, 58, 100, 8}},
      {kIdLight, ControlKind::Edit, "", {110, 56, 60, 12}, kAlignRight},
      {-1, ControlKind::Text, "2ch", {7, 78, 30, 8}},
      {kIdChannel2, ControlKind::Edit, "", {40, 76, 40, 12}, kReadOnly | kAlignRight},
      {-1, ControlKind::Text, "3ch", {90, 78, 30, 8}},
      {kIdChannel3, ControlKind::Edit, "", {120, 76, 50, 12}, kReadOnly | kAlignRight},
      {kIdDecimal, ControlKind::RadioButton, "&Decimal", {178, 10, 54, 10}, kGroupStart},
      {kIdHexadecimal, ControlKind::RadioButton, "&Hexadecimal", {178, 24, 54, 10}},
      {kIdCal, ControlKind::PushButton, "Cal", {7, 98, 40, 15}},
      {kIdCalResult, ControlKind::Text, "", {52, 101, 178, 8}, kSunken},
      {kIdRead, ControlKind::PushButton, "&Read", {7, 154, 50, 15}},
      {kIdSet, ControlKind::DefaultButton, "&Set", {62, 154, 50, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {179, 154, 50, 15}},
  };
  return t;
}

CInfraredDFDDlg::CInfraredDFDDlg() : CDialog(MakeTemplate()) {}

std::optional<uint32_t> CInfraredDFDDlg::ParseEntry(std::string_view text, bool hexadecimal, uint32_t highest) {
  std::optional<uint32_t> value;
  if (hexadecimal) {
    // ParseHexField takes no limit, so the range test below is what bounds hexadecimal input; e.g.
    // "1FF" against highest 0xFF gives 511 and is refused.
    value = ParseHexField(text);
  } else if (auto number = ParseWholeNumber(text, 0, highest)) {
    value = static_cast<uint32_t>(*number);
  }
  if (!value || *value > highest) return std::nullopt;
  return value;
}

std::string CInfraredDFDDlg::FormatEntry(uint32_t value, bool hexadecimal) {
  // Hexadecimal is upper case without a prefix, e.g. 255 shows as "FF".
  return hexadecimal ? fmt::format("{:X}", value) : fmt::format("{}", value);
}

bool CInfraredDFDDlg::OnInitDialog() {
  LocalizeDialog();
  CheckRadioButton(kIdDecimal, kIdHexadecimal, kIdDecimal);
  ReadFromScanner();
  return true;
}

void CInfraredDFDDlg::ReadFromScanner() {
  CScannerKestrel& scanner = GetScanner();
  // Each of the three reads is guarded on its own, so a failing one leaves only its own members at
  // their earlier values while the others still update.
  SwallowCommandErrors([&] {
    CMsgBuffer block = scanner.ReadDfdData();
    // The block must reach the end of the init convertor field, that is at least 8 bytes.
    if (block.GetSize() < kInitConvertorByte + 2) return;
    coefficient_ = block.Get16(kCoefficientByte);
    thickness_ = block.Get16(kThicknessByte);
    initConvertor_ = block.Get16(kInitConvertorByte);
  });
  SwallowCommandErrors([&] { light_ = scanner.ReadParameterByte(); });
  SwallowCommandErrors([&] {
    CMsgBuffer values = scanner.ReadSensorValues();
    if (values.GetSize() < 4) return;
    channel2_ = values[2];
    channel3_ = values[3];
  });
  ShowValues();
}

void CInfraredDFDDlg::ShowValues() {
  SetDlgItemText(kIdThickness, FormatEntry(thickness_, hexadecimal_));
  SetDlgItemText(kIdCoefficient, FormatEntry(coefficient_, hexadecimal_));
  SetDlgItemText(kIdInitConvertor, FormatEntry(initConvertor_, hexadecimal_));
  SetDlgItemText(kIdLight, FormatEntry(light_, hexadecimal_));
  SetDlgItemText(kIdChannel2, FormatEntry(channel2_, hexadecimal_));
  SetDlgItemText(kIdChannel3, FormatEntry(channel3_, hexadecimal_));
}

void CInfraredDFDDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdDecimal: SwitchBase(false); break;
    case kIdHexadecimal: SwitchBase(true); break;
    case kIdSet: Set(); break;
    case kIdRead: ReadFromScanner(); break;
    case kIdCal: Calculate(); break;
    case kIdClose: EndDialog(kIdClose); break;
    default: break;
  }
}

void CInfraredDFDDlg::SwitchBase(bool hexadecimal) {
  // Entries are parsed in the old base before hexadecimal_ changes; an entry that cannot be parsed
  // is replaced by the member's last value when the fields are redrawn.
  if (hexadecimal == hexadecimal_) return;
  // Typed but not yet set values carry over into the other base when they can be read.
  const uint32_t highest[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFF};
  uint16_t* fields[] = {&thickness_, &coefficient_, &initConvertor_};
  for (int i = 0; i < 4; ++i) {
    std::optional<uint32_t> typed = ParseEntry(GetDlgItemText(kEntryIds[i]), hexadecimal_, highest[i]);
    if (!typed) continue;
    if (i < 3) *fields[i] = static_cast<uint16_t>(*typed);
    else light_ = static_cast<uint8_t>(*typed);
  }
  hexadecimal_ = hexadecimal;
  ShowValues();
}

void CInfraredDFDDlg::Set() {
  const uint32_t highest[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFF};
  std::optional<uint32_t> entries[4];
  for (int i = 0; i < 4; ++i) {
    entries[i] = ParseEntry(GetDlgItemText(kEntryIds[i]), hexadecimal_, highest[i]);
    // The first entry that fails stops Set with its field focused, and nothing is sent to the
    // scanner.
    if (!entries[i]) {
      MessageBox(kIllegalValue);
      SetFocusItem(kEntryIds[i]);
      return;
    }
  }
  CScannerKestrel& scanner = GetScanner();
  bool written = ShowCommandErrors(this, [&] {
    // The rest of the block belongs to the adjustments; only these fields change.
    CMsgBuffer block = scanner.ReadDfdData();
    // Each entry was limited to 0xFFFF by ParseEntry, so it fits the 16-bit field.
    block.Set16(kThicknessByte, *entries[0]);
    block.Set16(kCoefficientByte, *entries[1]);
    block.Set16(kInitConvertorByte, *entries[2]);
    scanner.WriteDfdData(block);
    scanner.WriteParameterByte(static_cast<uint8_t>(*entries[3]));
  });
  // Re-reading replaces the typed text with what the scanner now holds, shown in the current base.
  if (written) ReadFromScanner();
}

void CInfraredDFDDlg::Calculate() {
  CKdvArchiveLong calThickness;
  CKdvArchiveLong calLevel;
  LoadArchiveLong(calThickness, profile::kDfdCalThickness);
  LoadArchiveLong(calLevel, profile::kDfdCalAd);
  // A failed read leaves the result untouched; a reply shorter than four bytes still counts as
  // read, and the estimate then uses the earlier channel 3 value.
  bool read = ShowCommandErrors(this, [&] {
    CMsgBuffer values = GetScanner().ReadSensorValues();
    if (values.GetSize() < 4) return;
    channel2_ = values[2];
    channel3_ = values[3];
  });
  if (!read) return;
  SetDlgItemText(kIdChannel2, FormatEntry(channel2_, hexadecimal_));
  SetDlgItemText(kIdChannel3, FormatEntry(channel3_, hexadecimal_));
  std::string text = DfdThickness::Text(calThickness, calLevel, channel3_);
  // When DfdThickness::Text returns exactly kIllegalValue it is shown translated; any other text
  // is shown unchanged.
  SetDlgItemText(kIdCalResult, text == kIllegalValue ? Translate(kIllegalValue) : text);
}
