/*
 * Holds the cartridge move and the decoding of the imprinter presence record used by both device
 * check dialogs.
 */
#include "gui/dialogs/ImprinterCommands.h"

#include "gui/app/AppAccess.h"
#include "scanner/CScannerKestrel.h"

void MoveCartridgeToExchangePosition() {
  CScannerKestrel& scanner = GetScanner();
  scanner.ScanMode().addOnFlag = true;
  scanner.DefineScanMode(scanner.BuildAddScanModePage());
  scanner.ObjectPosition(1);
}

std::optional<ImprinterState> DecodeImprinterState(const std::vector<uint8_t>& reply) {
  if (reply.size() < 4) return std::nullopt;
  ImprinterState state;
  state.record = reply;
  // A flag is true when its bit is clear: reply[3] of 0x20 gives no head, 0x00 a detected head.
  state.headDetected = (reply[3] & 0x20) == 0;
  state.secondFlag = (reply[2] & 0x80) == 0;
  return state;
}
