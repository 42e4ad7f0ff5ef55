/*
 * Reads the 4-byte sensor word with a vendor command and decodes it. The bit table lists the
 * checked bits first; the registration sensor's entry after them is known but not checked.
 */
#include "check/SensorWord.h"

#include <algorithm>
#include <array>

#include "device/CTransportError.h"
#include "scanner/CScanner.h"

namespace {

constexpr uint8_t kSubSensorStatus = 0x52;
constexpr size_t kSensorWordLength = 4;

constexpr SensorBitInfo kKnownBits[] = {
    {31, "start-key", "Start"},
    {30, "stop-key", "Stop"},
    {29, "function-key", "Function"},
    {28, "exit-sensor", "Exit"},
    {27, "hopper-sensor", "Hopper"},
    {26, "cover-open", "Cover"},
    {25, "feed-sensor", "Feed"},
    {24, "tray-paper", "Paper"},
    {2, "back-cover-open", "Back Cover"},
    {1, "skew-sensor", "Skew"},
    {0, "power-key", "Power"},
    {8, "registration-sensor", "Regist"},
};
// CheckedSensorBits takes the first kCheckedCount table entries, so reordering the table changes
// which bits are checked.
constexpr size_t kCheckedCount = 11;

}  // namespace

std::span<const SensorBitInfo> CheckedSensorBits() { return {kKnownBits, kCheckedCount}; }
std::span<const SensorBitInfo> KnownSensorBits() { return kKnownBits; }

uint32_t DecodeSensorWord(std::span<const uint8_t> data) {
  // Zero-filled, so bytes missing from a short span decode as 0.
  std::array<uint8_t, kSensorWordLength> bytes{};
  std::copy_n(data.begin(), std::min(data.size(), bytes.size()), bytes.begin());
  // Bytes 12 34 56 78 decode to 0x12345678.
  const uint32_t high = (uint32_t{bytes[0]} << 8) | bytes[1];
  const uint32_t low = (uint32_t{bytes[2]} << 8) | bytes[3];
  return (high << 16) | low;
}

uint32_t ReadSensorWord(CScanner& scanner) {
  std::array<uint8_t, kSensorWordLength> bytes{};
  try {
    scanner.VendorRead(kSubSensorStatus, 0, bytes.data(), bytes.size());
    return DecodeSensorWord(bytes);
  } catch (const CCmdError& error) {
    // Any failure other than a short transfer with sense data reads as all released.
    if (!error.HasSense() || !error.IsILI()) return 0;
    // A short transfer: what did not arrive counts as 0.
    const size_t residue = std::min<size_t>(error.GetInformation(), bytes.size());
    return DecodeSensorWord(std::span<const uint8_t>(bytes.data(), bytes.size() - residue));
  } catch (const CTransportError&) {
    return 0;
  }
}
