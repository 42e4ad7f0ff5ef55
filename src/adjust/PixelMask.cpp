/*
 * Chooses a run-length mask by sensor version and resolution, and removes its runs from each
 * segment of a summed buffer while keeping the rest in order. PixelMaskFor answers spans over
 * static tables, so a mask stays valid for the whole run and ApplyPixelMask can take it as it is.
 */
#include "adjust/PixelMask.h"

#include <algorithm>
#include <vector>

namespace {

// Per version at 600 and at 300 dpi.
constexpr int kVersion2At600[] = {0, 48, 1679, 1, 3424, 32};
constexpr int kVersion2At300[] = {0, 24, 839, 1, 1712, 16};
constexpr int kVersion3At600[] = {0, 80, 5104};
constexpr int kVersion3At300[] = {0, 40, 2552};
constexpr int kCommonAt600[] = {0, 22, 1850, 468, 3254, 22};
constexpr int kCommonAt300[] = {0, 11, 925, 234, 1627, 11};

}  // namespace

std::optional<std::span<const int>> PixelMaskFor(int sensorVersion, int xResolution) {
  if (xResolution != 300 && xResolution != 600) return std::nullopt;
  const bool at600 = xResolution == 600;
  switch (sensorVersion) {
    case 2: return at600 ? std::span<const int>(kVersion2At600) : std::span<const int>(kVersion2At300);
    case 3: return at600 ? std::span<const int>(kVersion3At600) : std::span<const int>(kVersion3At300);
    default: return at600 ? std::span<const int>(kCommonAt600) : std::span<const int>(kCommonAt300);
  }
}

CSumBuf ApplyPixelMask(const CSumBuf& buffer, size_t segmentCount, std::span<const int> mask) {
  std::vector<uint32_t> kept;
  // With no segments nothing is kept, but the line count still carries over.
  if (segmentCount == 0) return CSumBuf(std::move(kept), buffer.GetLineCount());
  // Integer division gives the segment length, so any remainder at the buffer's end lies beyond
  // the last segment.
  const size_t segmentLength = buffer.GetSize() / segmentCount;
  const std::span<const uint32_t> values = buffer.Values();
  kept.reserve(buffer.GetSize());
  for (size_t segment = 0; segment < segmentCount; ++segment) {
    const size_t begin = segment * segmentLength;
    const size_t end = begin + segmentLength;
    size_t at = begin;
    bool keep = true;
    for (int run : mask) {
      // The common mask at 300 dpi on a 2808-pixel segment keeps 0, drops 11, keeps 925, drops
      // 234, keeps 1627 and drops 11, which leaves 2552. A negative run counts as 0, and a run is
      // cut at the segment's end, so at never passes end.
      const size_t length = std::min<size_t>(static_cast<size_t>(std::max(run, 0)), end - at);
      if (keep) kept.insert(kept.end(), values.begin() + static_cast<long>(at),
                            values.begin() + static_cast<long>(at + length));
      at += length;
      keep = !keep;
    }
    // Whatever the mask did not reach is kept, whichever kind of run came last.
    kept.insert(kept.end(), values.begin() + static_cast<long>(at), values.begin() + static_cast<long>(end));
  }
  return CSumBuf(std::move(kept), buffer.GetLineCount());
}
