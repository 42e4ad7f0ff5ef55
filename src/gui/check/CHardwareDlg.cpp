/*
 * Reads and writes single scanner memory locations of one, two or four bytes, with one row of
 * controls for each entry in kRows. MakeTemplate lays the rows out from that table, and OnCommand
 * maps each row's R and W buttons back to their row. Read and Write parse the row's address and
 * value edits before calling the scanner. The address edits start from archived strings and are
 * archived again only by OK. The Memory button opens the dump dialog on top of this one.
 */
#include "gui/check/CHardwareDlg.h"

#include <fmt/format.h>

#include <optional>

#include "app/HexField.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/check/CDumpDialog.h"
#include "scanner/CScannerKestrel.h"
#include "scanner/ScannerMemoryAccess.h"

DialogTemplate CHardwareDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Hardware";
  t.caption = "Hardware";
  t.cx = 232;
  t.cy = 196;
  t.controls.push_back({-1, ControlKind::Text, "Address", {22, 5, 50, 9}});
  t.controls.push_back({-1, ControlKind::Text, "Value", {144, 5, 50, 9}});
  int y = 16;
  for (size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    // Any width other than 1 or 2 is labelled and handled as a double word.
    const char* label = row.width == 1 ? "BYTE" : row.width == 2 ? "WORD" : "DWORD";
    // Only the first row of each group of equal widths gets a width label.
    if (i == 0 || row.width != kRows[i - 1].width) {
      t.controls.push_back({-1, ControlKind::Text, label, {7, y + 2, 30, 9}});
    }
    t.controls.push_back({row.address, ControlKind::Edit, "", {38, y, 50, 13}});
    t.controls.push_back({-1, ControlKind::Text, "h", {90, y + 2, 6, 9}});
    t.controls.push_back({row.read, ControlKind::PushButton, "R", {98, y, 18, 13}});
    t.controls.push_back({row.write, ControlKind::PushButton, "W", {118, y, 18, 13}});
    t.controls.push_back({row.value, ControlKind::Edit, "", {140, y, 50, 13}});
    t.controls.push_back({-1, ControlKind::Text, "h", {192, y + 2, 6, 9}});
    // Rows of one width are 15 units apart, with 19 before a change of width: y is 16, then 35,
    // 50, 65, 80, then 99, 114, 129, 144, which clears the buttons at 176.
    y += (i + 1 < kRows.size() && kRows[i + 1].width != row.width) ? 19 : 15;
  }
  t.controls.push_back({kIdMemory, ControlKind::PushButton, "&Memory...", {7, 176, 60, 15}});
  t.controls.push_back({kIdOk, ControlKind::DefaultButton, "OK", {103, 176, 58, 15}});
  t.controls.push_back({kIdClose, ControlKind::PushButton, "&Close", {167, 176, 58, 15}});
  return t;
}

CHardwareDlg::CHardwareDlg() : CDialog(MakeTemplate()) {}

bool CHardwareDlg::OnInitDialog() {
  LocalizeDialog();
  LoadArchiveString(byteAddress_, profile::kHardwareAddressByte);
  for (size_t i = 0; i < wordAddress_.size(); ++i) {
    LoadArchiveString(wordAddress_[i], profile::kHardwareAddressWord[i]);
    LoadArchiveString(dwordAddress_[i], profile::kHardwareAddressDword[i]);
  }
  SetDlgItemText(kRows[0].address, byteAddress_.GetValue());
  // kRows 1 to 4 are the word rows and 5 to 8 the double word rows, so archive slot i pairs with
  // kRows[i] and kRows[i + 4].
  for (size_t i = 1; i <= 4; ++i) {
    SetDlgItemText(kRows[i].address, wordAddress_[i].GetValue());
    SetDlgItemText(kRows[i + 4].address, dwordAddress_[i].GetValue());
  }
  return true;
}

void CHardwareDlg::Read(const Row& row) {
  const std::optional<uint32_t> address = ParseHexField(GetDlgItemText(row.address));
  if (!address) {
    MessageBox(kInvalidParam);
    return;
  }
  // The guard catches scanner errors, and the value edit then keeps its old text.
  ShowCommandErrors(this, [&] {
    CScanner& scanner = GetScanner();
    std::string text;
    switch (row.width) {
      case 1:
        // The number of digits matches the width: 2, 4 or 8 upper-case hex digits.
        text = fmt::format("{:02X}", ReadMemoryByte(scanner, *address));
        break;
      case 2:
        text = fmt::format("{:04X}", ReadMemoryWord(scanner, *address));
        break;
      default:
        text = fmt::format("{:08X}", ReadMemoryDword(scanner, *address));
        break;
    }
    SetDlgItemText(row.value, text);
  });
}

void CHardwareDlg::Write(const Row& row) {
  const std::optional<uint32_t> address = ParseHexField(GetDlgItemText(row.address));
  const std::optional<uint32_t> value = ParseHexField(GetDlgItemText(row.value));
  // A value wider than the row would lose its upper digits without a word.
  const uint64_t limit = uint64_t{1} << (8 * row.width);
  // Example: a word row's limit is 65536, so 0xFFFF passes and 0x10000 is refused. A double word
  // row's limit of 2^32 admits every parsed value.
  if (!address || !value || *value >= limit) {
    MessageBox(kInvalidParam);
    return;
  }
  ShowCommandErrors(this, [&] {
    CScanner& scanner = GetScanner();
    switch (row.width) {
      case 1:
        WriteMemoryByte(scanner, *address, static_cast<uint8_t>(*value));
        break;
      case 2:
        WriteMemoryWord(scanner, *address, static_cast<uint16_t>(*value));
        break;
      default:
        WriteMemoryDword(scanner, *address, *value);
        break;
    }
  });
}

void CHardwareDlg::OnOK() {
  byteAddress_ = GetDlgItemText(kRows[0].address);
  for (size_t i = 1; i <= 4; ++i) {
    wordAddress_[i] = GetDlgItemText(kRows[i].address);
    dwordAddress_[i] = GetDlgItemText(kRows[i + 4].address);
  }
  StoreArchiveString(byteAddress_);
  // All five slots of each array are stored, including slot 0, which keeps the value it was loaded
  // with.
  for (size_t i = 0; i < wordAddress_.size(); ++i) {
    StoreArchiveString(wordAddress_[i]);
    StoreArchiveString(dwordAddress_[i]);
  }
  EndDialog(kIdOk);
}

void CHardwareDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  // Row buttons are matched first; only ids that belong to no row reach the switch below.
  for (const Row& row : kRows) {
    if (id == row.read) return Read(row);
    if (id == row.write) return Write(row);
  }
  switch (id) {
    case kIdMemory: {
      CDumpDialog dump;
      dump.DoModal();
      break;
    }
    case kIdClose:
      EndDialog(kIdCancel);
      break;
    default:
      CDialog::OnCommand(id, code);
      break;
  }
}
