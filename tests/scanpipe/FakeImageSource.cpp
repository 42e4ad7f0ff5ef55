/*
 * Serves the virtual scanner's pages from the raw encoder. BeginPage reads the geometry and line
 * count from the scan's window bytes and resets the page. ReadImage then hands out encoded lines
 * in chunks of whatever size the device asks for, carrying a partly sent line over to the next
 * call. One mutex guards the page state, so the test thread can read the last geometry, line count
 * and window while the device thread serves.
 */
#include "FakeImageSource.h"

#include <algorithm>

namespace {

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }

}  // namespace

uint16_t FakeImageSource::DefaultLevel(int side, int plane, int column) {
  // Stays within 12 bits: side 1, plane 0, column 2807 gives (14035 + 700) % 4096 = 2447.
  return static_cast<uint16_t>((column * 5 + side * 700 + plane * 1300) % 4096);
}

void FakeImageSource::SetLevels(Levels levels) {
  std::lock_guard lock(mutex_);
  levels_ = std::move(levels);
}

void FakeImageSource::BeginPage(const sim::ScanJob& job) {
  std::lock_guard lock(mutex_);
  // The ordinary scans name windows 0 and 1; the special reads name one identifier for
  // both, and the window set up first describes them.
  const auto found = job.windows.find(job.windowList.front());
  // When the first named identifier has no stored window, the page falls back to the first window
  // held.
  const std::vector<uint8_t>& d = found != job.windows.end() ? found->second : job.windows.begin()->second;
  geometry_.layoutType = job.sensorVersion;
  geometry_.xResolution = Be16(d, 2);
  const uint16_t yResolution = Be16(d, 4);
  // Width and length are given in 1200ths of an inch and scaled to the window's resolution in 64
  // bits, so 10208 at 300 dpi gives 2552 pixels.
  geometry_.width = static_cast<int>(uint64_t{Be32(d, 14)} * geometry_.xResolution / 1200);
  lines_ = static_cast<int>(uint64_t{Be32(d, 18)} * yResolution / 1200);
  // The limit only shortens a page; a negative limit leaves the window's own line count.
  if (lineLimit_ >= 0) lines_ = std::min(lines_, lineLimit_);
  geometry_.planes = d[25] == 5 ? 3 : 1;
  geometry_.bits = d[26];
  geometry_.duplex = job.windowList.size() == 2;
  windowId_ = job.windowList.front();
  // Starting a page drops any part of the previous page's line that was never read.
  nextLine_ = 0;
  current_.clear();
  ++pages_;
}

std::vector<uint8_t> FakeImageSource::ReadImage(uint32_t maxBytes) {
  std::lock_guard lock(mutex_);
  std::vector<uint8_t> out;
  out.reserve(maxBytes);
  while (out.size() < maxBytes) {
    if (current_.empty()) {
      // A line is encoded only when the last one is used up; after the page's last line the loop
      // stops short, and later calls return an empty vector.
      if (nextLine_ >= lines_) break;
      // The adjustment reads (windows 253 to 255) come in their own layout.
      current_ = windowId_ >= 253 ? EncodeLine12(geometry_, levels_) : EncodeLine(geometry_, nextLine_, TestPicture);
      ++nextLine_;
    }
    const size_t n = std::min<size_t>(maxBytes - out.size(), current_.size());
    out.insert(out.end(), current_.begin(), current_.begin() + static_cast<long>(n));
    current_.erase(current_.begin(), current_.begin() + static_cast<long>(n));
  }
  return out;
}

RawGeometry FakeImageSource::LastGeometry() const {
  std::lock_guard lock(mutex_);
  return geometry_;
}

int FakeImageSource::LastLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

uint8_t FakeImageSource::LastWindowIdentifier() const {
  std::lock_guard lock(mutex_);
  return windowId_;
}
