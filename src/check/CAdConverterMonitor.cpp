/*
 * Keeps a rolling byte history of sixteen-channel converter readings and averages it channel by
 * channel. Poll fetches one reading and hands it to AddReading, which trims the history to the
 * current count; GetMeans then averages whatever remains. One process-wide mutex covers both
 * trimming and averaging. The double-feed adjust flag mirrors the last mode the scanner accepted.
 */
#include "check/CAdConverterMonitor.h"

#include <fmt/format.h>

#include <mutex>

#include "device/CCmdError.h"
#include "device/CTransportError.h"
#include "scanner/CScanner.h"

namespace {

// Every averaging of converter readings in the process takes this lock.
std::mutex& AveragingLock() {
  static std::mutex lock;
  return lock;
}

template <class Operation>
bool RunDroppingErrors(Operation&& operation) {
  try {
    operation();
    return true;
  } catch (const CCmdError&) {
  } catch (const CTransportError&) {
  }
  return false;
}

}  // namespace

CAdConverterMonitor::CAdConverterMonitor(int count) : count_(count) {}

bool CAdConverterMonitor::Poll(CScanner& scanner) {
  CMsgBuffer reading;
  if (!RunDroppingErrors([&] { reading = scanner.ReadSensorValues(); })) return false;
  // A reply shorter than sixteen bytes is dropped rather than padded, so a partial reading never
  // enters the history.
  if (reading.GetSize() < kChannels) return false;
  AddReading(std::span<const uint8_t, kChannels>(reading.GetData(), kChannels));
  return true;
}

void CAdConverterMonitor::AddReading(std::span<const uint8_t, kChannels> reading) {
  std::lock_guard lock(AveragingLock());
  history_.Append(reading);
  // A count below one is treated as one. For example, a count of 5 keeps 80 bytes, so appending a
  // sixth reading erases the first 16 bytes.
  const size_t keep = static_cast<size_t>(count_ < kMinCount ? kMinCount : count_) * kChannels;
  if (history_.GetSize() > keep) {
    auto& bytes = history_.Vector();
    bytes.erase(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(keep));
  }
}

std::optional<CAdConverterMonitor::Means> CAdConverterMonitor::GetMeans() const {
  std::lock_guard lock(AveragingLock());
  if (history_.GetSize() < kChannels) return std::nullopt;
  CByteArray columns;
  history_.ColumnMeans(kChannels, columns);
  Means means{};
  for (size_t channel = 0; channel < kChannels; ++channel) means[channel] = columns[channel];
  return means;
}

std::string CAdConverterMonitor::ChannelText(uint8_t mean) { return fmt::format("{:02X}h", mean); }

bool CAdConverterMonitor::ToggleDfdAdjust(CScanner& scanner) {
  const bool on = !dfdAdjust_;
  // The flag changes only after the scanner accepted the command, so a failed switch leaves the
  // flag matching the scanner's real mode.
  if (!RunDroppingErrors([&] { scanner.SetDfdAdjustMode(on ? 1 : 0); })) return false;
  dfdAdjust_ = on;
  return true;
}

void CAdConverterMonitor::SwitchDfdAdjustOff(CScanner& scanner) {
  if (!dfdAdjust_) return;
  if (RunDroppingErrors([&] { scanner.SetDfdAdjustMode(0); })) dfdAdjust_ = false;
}
