// Hardware status: the diagnostic code behind a "hardware problem" sense, as a detail of the
// failing command's error or as an explicit check.
#include <atomic>
#include <array>

#include <fmt/format.h>

#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// Sense of a failed command whose cause the diagnostic code names.
constexpr uint8_t kHardwareSenseKey = 4;
constexpr uint8_t kHardwareAsc = 0x80;
constexpr uint8_t kHardwareAscq = 0x04;

struct HardwareError {
  uint32_t code;
  std::string_view text;
};
constexpr std::array<HardwareError, 6> kHardwareErrors = {{
    {0x0E20, "Main Motor Error"},
    {0x0E30, "Pickup Motor Error"},
    {0x0E33, "Shading Error"},
    {0x0E35, "FlatBet Motor Error"},
    {0x0E44, "USS Non Response Error"},
    {0x0E86, "EEPROM Error"},
}};

// The diagnostic read goes through the same dispatch that calls these two operations; the
// flags keep a failing diagnostic read from starting the same operation again. They are
// process-wide, like the device the diagnostic code belongs to.
std::atomic<bool> g_addingDetail{false};
std::atomic<bool> g_checkingStatus{false};

class FlagRelease {
public:
  explicit FlagRelease(std::atomic<bool>& flag) : flag_(flag) {}
  ~FlagRelease() { flag_.store(false); }
  FlagRelease(const FlagRelease&) = delete;
  FlagRelease& operator=(const FlagRelease&) = delete;

private:
  std::atomic<bool>& flag_;
};

}  // namespace

std::optional<std::string_view> CScanner::HardwareErrorText(uint32_t code) {
  for (const HardwareError& entry : kHardwareErrors)
    if (entry.code == code) return entry.text;
  return std::nullopt;
}

CMsgBuffer CScanner::ReceiveDiagnostic() {
  static constexpr uint8_t kBlock[6] = {0x1C, 0x00, 0x00, 0x00, 0x08, 0x00};
  CCDB block(kBlock, sizeof kBlock);
  CMsgBuffer data(8);
  ReadData(block, data);
  return data;
}

uint32_t CScanner::ReadDiagnosticCode() {
  return ReceiveDiagnostic().Get32(4);
}

void CScanner::AddHardwareDetail(CCmdError& error) {
  if (error.IsSense(kHardwareSenseKey, kHardwareAsc, kHardwareAscq) && !g_addingDetail.exchange(true)) {
    FlagRelease release(g_addingDetail);
    const uint32_t code = ReadDiagnosticCode();
    if (code != 0) {
      const auto text = HardwareErrorText(code);
      error.SetDetailText(text ? Translate(*text) : fmt::format("{:X}", code));
    }
  }
  throw error;
}

void CScanner::CheckHardwareStatus() {
  if (g_checkingStatus.exchange(true)) return;
  uint32_t code = 0;
  {
    FlagRelease release(g_checkingStatus);
    code = ReadDiagnosticCode();
  }
  if (const auto text = HardwareErrorText(code)) throw CCmdError(Translate(*text));
}
