/*
 * Polls the imprinter's presence record every 100 ms and shows its version byte, head detection
 * and two lamps. ReadState turns a failed command or a too-short reply into an empty optional,
 * which leaves the display as it was. shown_ holds the last state whose texts were written; the
 * texts are rewritten only when the record differs, while the lamps and lampUpdates_ change on
 * every successful read.
 */
#include "gui/dialogs/CCheckImprinterDlg.h"

#include <QDialog>
#include <algorithm>

#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/PaintedPictures.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

DialogTemplate CCheckImprinterDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Check Imprinter";
  t.caption = "Check Imprinter";
  t.cx = 190;
  t.cy = 96;
  t.controls = {
      {-1, ControlKind::Text, "Version :", {9, 11, 50, 9}},
      {kIdVersion, ControlKind::Edit, "", {62, 9, 60, 13}, kReadOnly},
      {-1, ControlKind::Text, "Detect Head :", {9, 30, 50, 9}},
      {kIdDetectHead, ControlKind::Edit, "", {62, 28, 60, 13}, kReadOnly},
      {kIdLampHead, ControlKind::Picture, "", {127, 27, 15, 15}},
      {-1, ControlKind::Text, "16V :", {9, 49, 50, 9}},
      {kId16V, ControlKind::Edit, "", {62, 47, 60, 13}, kReadOnly},
      {kIdLamp16V, ControlKind::Picture, "", {127, 46, 15, 15}},
      {kIdDischarge, ControlKind::PushButton, "&Discharge", {9, 73, 54, 15}},
      {kIdCartridge, ControlKind::PushButton, "&Cartridge", {68, 73, 54, 15}},
      {kIdClose, ControlKind::PushButton, "&Close", {129, 73, 54, 15}},
  };
  return t;
}

CCheckImprinterDlg::CCheckImprinterDlg() : CDialog(MakeTemplate()) {}

std::optional<ImprinterState> CCheckImprinterDlg::ReadState() {
  std::optional<ImprinterState> state;
  SwallowCommandErrors([&] {
    CMsgBuffer reply = GetScanner().ReadImprinterPresence();
    // The reply bytes are copied into a vector for the decoder.
    const uint8_t* data = reply.GetData();
    state = DecodeImprinterState(std::vector<uint8_t>(data, data + reply.GetSize()));
  });
  return state;
}

void CCheckImprinterDlg::ShowTexts(const ImprinterState& state) {
  // The record's first byte is written as a decimal number: 0x12 shows as 18.
  SetDlgItemText(kIdVersion, std::to_string(state.firstByte()));
  SetDlgItemText(kIdDetectHead, Translate(state.headDetected ? "Detected" : "Not Detected"));
  SetDlgItemText(kId16V, Translate(state.headDetected ? "ON" : "OFF"));
  shown_ = state;
}

void CCheckImprinterDlg::ShowLamps(bool headDetected) {
  const QPixmap& lamp = headDetected ? lit_ : dark_;
  SetItemPicture(kIdLampHead, lamp);
  SetItemPicture(kIdLamp16V, lamp);
  ++lampUpdates_;
}

bool CCheckImprinterDlg::OnInitDialog() {
  LocalizeDialog();
  CDialogUnits units(Window()->font());
  // The lamp fits the 15 by 15 dialog-unit picture: the smaller pixel side less 2, so 24 by 26
  // pixels give a 22-pixel lamp.
  int size = std::min(units.X(15), units.Y(15)) - 2;
  lit_ = DrawLamp(true, size);
  dark_ = DrawLamp(false, size);
  // Without a first state the fields stay empty until a tick reads one.
  if (std::optional<ImprinterState> state = ReadState()) {
    ShowTexts(*state);
    ShowLamps(state->headDetected);
  }
  SetTimer(kTimerPoll, 100);
  return true;
}

void CCheckImprinterDlg::OnTimer(int id) {
  if (id != kTimerPoll) return;
  std::optional<ImprinterState> state = ReadState();
  if (!state) return;  // polling goes on after a failed read
  // States compare by their whole record, so a change in any byte rewrites the texts.
  if (!shown_ || !(*state == *shown_)) ShowTexts(*state);
  ShowLamps(state->headDetected);
}

void CCheckImprinterDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdDischarge:
      // Errors from Discharge are dropped silently, while Cartridge shows them.
      SwallowCommandErrors([] { GetScanner().ImprinterControl(15); });
      break;
    case kIdCartridge:
      ShowCommandErrors(this, [] { MoveCartridgeToExchangePosition(); });
      break;
    case kIdClose:
    case kIdCancel:
      EndDialog(kIdCancel);
      break;
    default:
      break;
  }
}
