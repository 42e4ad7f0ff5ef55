/*
 * Reads the analog sensor block with one vendor read. An incorrect-length error is turned into a
 * shortened block instead of a failure.
 */
#include "check/AnalogSensorBlock.h"

#include <algorithm>

#include "scanner/CScanner.h"

namespace {
constexpr uint8_t kSubAnalogData = 0x29;
}

AnalogSensorBlock AnalogSensorBlock::Read(CScanner& scanner) {
  std::vector<uint8_t> bytes(kLength, 0);
  try {
    scanner.VendorRead(kSubAnalogData, 0, bytes.data(), bytes.size());
  } catch (const CCmdError& error) {
    if (!error.HasSense() || !error.IsILI()) throw;
    // The sense information gives the residue, the bytes that did not arrive. It is clamped to the
    // buffer length so the resize can never go below zero.
    const size_t residue = std::min<size_t>(error.GetInformation(), bytes.size());
    bytes.resize(bytes.size() - residue);
  }
  return AnalogSensorBlock(bytes);
}
