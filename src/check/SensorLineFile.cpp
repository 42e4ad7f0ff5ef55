/*
 * Writes a monitored line as decimal text after clamping each sample to 16 bits. For the reference
 * names with three samples per pixel, LineToPixel first reorders the planes into per-pixel
 * triples.
 */
#include "check/SensorLineFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "adjust/RawSamples.h"

namespace {

// Only the file name is compared, lowercased, so the folder is irrelevant and "CWhite.TXT"
// matches.
bool NameIs(const std::filesystem::path& path, std::string_view wanted) {
  std::string name = path.filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == wanted;
}

}  // namespace

bool IsWhiteReferenceName(const std::filesystem::path& path) { return NameIs(path, "cwhite.txt"); }
bool IsBlackReferenceName(const std::filesystem::path& path) { return NameIs(path, "cblack.txt"); }

bool WriteSensorLineFile(const std::filesystem::path& path, const CSumBuf& line, int samplesPerPixel, bool bothSides) {
  std::vector<uint16_t> samples(line.GetSize());
  // A sample of 70000 is written as 65535.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(std::min<uint32_t>(line[i], 0xFFFF));
  const size_t planes = bothSides ? 6 : 3;
  // A line whose length does not divide into the planes is written in plane order instead of being
  // reordered.
  if (samplesPerPixel == 3 && (IsWhiteReferenceName(path) || IsBlackReferenceName(path)) &&
      samples.size() % planes == 0) {
    std::vector<uint16_t> pixels(samples.size());
    LineToPixel(pixels, samples, samples.size(), samples.size(), 1, bothSides);
    samples = std::move(pixels);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (uint16_t value : samples) out << value << '\n';
  out.flush();
  return static_cast<bool>(out);
}
