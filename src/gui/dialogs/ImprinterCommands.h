#pragma once
#include <cstdint>
#include <optional>
#include <vector>

// Imprinter operations both device check dialogs offer.

// Moves the imprinter's ink cartridge to its exchange position: the add-on flag of the scan
// setting goes on, the add page carrying it is sent, then the object position command.
void MoveCartridgeToExchangePosition();

// The imprinter state as its 10-byte presence record tells it; nullopt for a reply too
// short to hold the flags.
struct ImprinterState {
  std::vector<uint8_t> record;
  bool headDetected = false;
  bool secondFlag = false;  // byte 2 bit 80h clear; shown nowhere
  uint8_t firstByte() const { return record.empty() ? 0 : record[0]; }
  bool operator==(const ImprinterState& other) const { return record == other.record; }
};
std::optional<ImprinterState> DecodeImprinterState(const std::vector<uint8_t>& reply);
