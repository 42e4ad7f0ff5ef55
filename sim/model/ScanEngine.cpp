#include "model/ScanEngine.h"

namespace sim {

ScanEngine::ScanEngine() { Reset(); }

bool ScanEngine::AddOnFlag() const {
  auto it = scanModePages.find(0x30);
  return it != scanModePages.end() && it->second.size() > 6 && it->second[6] != 0;
}

void ScanEngine::Reset() {
  windows.clear();
  scanModePages.clear();
  // Power-on scan mode: page 32h as the firmware starts with it.
  std::vector<uint8_t> page32(20, 0);
  page32[4] = 0x32;
  page32[5] = 0x0E;
  page32[7] = 0x01;
  scanModePages[0x32] = page32;
  pageActive = false;
  pageFed = false;
  lastJob.reset();
}

}  // namespace sim
