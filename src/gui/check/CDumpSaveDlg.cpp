/*
 * Saves a range of scanner memory to a data file chosen by the user. OnInitDialog fills both
 * address edits from the archive. Save parses and orders them, offers a file name built from the
 * range, writes the range and reports any failure. It then stores the folder and both addresses
 * whether or not the write worked, and only a successful write closes the dialog.
 */
#include "gui/check/CDumpSaveDlg.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>

#include "app/HexField.h"
#include "app/KdvArchiveStore.h"
#include "app/MemoryRangeFile.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CDumpSaveDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Restore";
  t.caption = "Restore";
  t.cx = 186;
  t.cy = 62;
  t.controls = {
      {-1, ControlKind::Text, "Start Address :", {7, 9, 56, 9}},
      {kIdStart, ControlKind::Edit, "", {66, 7, 60, 13}},
      {-1, ControlKind::Text, "h", {128, 9, 6, 9}},
      {-1, ControlKind::Text, "End Address :", {7, 26, 56, 9}},
      {kIdEnd, ControlKind::Edit, "", {66, 24, 60, 13}},
      {-1, ControlKind::Text, "h", {128, 26, 6, 9}},
      {kIdSave, ControlKind::DefaultButton, "&Save", {136, 6, 43, 15}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {136, 24, 43, 15}},
  };
  return t;
}

CDumpSaveDlg::CDumpSaveDlg() : CDialog(MakeTemplate()) {}

bool CDumpSaveDlg::OnInitDialog() {
  LoadArchiveString(startAddress_, profile::kRestoreStartAddress);
  LoadArchiveString(endAddress_, profile::kRestoreEndAddress);
  LoadArchiveString(initialDir_, profile::kRestoreInitalDir);
  LocalizeDialog();
  SetDlgItemText(kIdStart, startAddress_.GetValue());
  SetDlgItemText(kIdEnd, endAddress_.GetValue());
  return true;
}

void CDumpSaveDlg::Save() {
  const std::optional<uint32_t> start = ParseHexField(GetDlgItemText(kIdStart));
  const std::optional<uint32_t> end = ParseHexField(GetDlgItemText(kIdEnd));
  // An empty or non-hexadecimal field stops here, with nothing stored.
  if (!start || !end) {
    MessageBox(kInvalidParam);
    return;
  }
  // Addresses typed in reverse order are swapped, so the start never exceeds the end.
  const MemoryRange range = OrderedRange(*start, *end);

  FileDialogRequest request;
  request.save = true;
  request.filter = Translate(kFileFilter);
  request.defaultExtension = "dat";
  request.initialFile = MemoryRangeFileName(range);
  request.initialFolder = initialDir_.GetValue();
  const std::optional<std::string> chosen = TheOperator().ChooseFile(request);
  // Cancelling the file choice leaves the dialog open and the archive untouched.
  if (!chosen) return;

  std::optional<std::string> error;
  // A failure can come back as returned error text or as a thrown exception; both lead to the same
  // message.
  try {
    error = RunForErrorText([&] { SaveMemoryRange(GetScanner(), range, *chosen); });
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  // A dump that stopped half-way must not pass for a whole one.
  if (error) MessageBox(*error, "", kMbOk | kMbIconError | kMbTopmost);

  initialDir_ = FolderOfPath(*chosen);
  // Stored as eight upper-case hex digits, so 0x1A0 becomes "000001A0" however it was typed.
  startAddress_ = fmt::format("{:08X}", range.start);
  endAddress_ = fmt::format("{:08X}", range.end);
  StoreArchiveString(initialDir_);
  StoreArchiveString(startAddress_);
  StoreArchiveString(endAddress_);
  // After an error the dialog stays open for a retry with the stored values.
  if (!error) EndDialog(kIdOk);
}

void CDumpSaveDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  if (id == kIdSave) return Save();
  CDialog::OnCommand(id, code);
}
