/*
 * Decodes a saved BMP or little-endian TIFF into a reduced RGB preview. ReadSavedImage picks the
 * decoder from the first four bytes. Each decoder reads its header, takes a step from StepFor and
 * sizes the buffer with SizePreview. It then reads only every step-th file row and copies every
 * step-th pixel of that row. Every read goes through ImageFile::Read, which refuses any range
 * beyond the size measured when the file opened. Failures answer nullopt after Fail has put the
 * reason in error.
 */
#include "scan/SavedImageReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>

namespace {

uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The fourth byte is widened first, so shifting it by 24 cannot reach the sign bit of an int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

class ImageFile {
public:
  // The size is measured once at open, by seeking to the end and back.
  explicit ImageFile(const std::string& path) : in_(path, std::ios::binary) {
    if (in_) {
      in_.seekg(0, std::ios::end);
      size_ = static_cast<uint64_t>(in_.tellg());
      in_.seekg(0);
    }
  }
  bool IsOpen() const { return static_cast<bool>(in_); }
  uint64_t Size() const { return size_; }
  // Bytes at an offset; false when the file does not hold all of them.
  bool Read(uint64_t offset, void* target, size_t count) {
    // The check is written as a subtraction so that offset + count cannot overflow.
    if (offset > size_ || count > size_ - offset) return false;
    // The state is cleared because an earlier short read leaves eof or fail set, and seekg does
    // nothing while failbit is set.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
    return static_cast<size_t>(in_.gcount()) == count;
  }

private:
  std::ifstream in_;
  uint64_t size_ = 0;
};

// The preview's size and the step between the file pixels it shows.
int StepFor(int width, int height, int maxSide) {
  const int largest = std::max(width, height);
  // A maxSide of 0 or less, or an image that already fits, takes every pixel.
  if (maxSide <= 0 || largest <= maxSide) return 1;
  // For example, 4960 x 7016 with maxSide 800 gives step (7016 + 799) / 800 = 9. SizePreview then
  // makes the preview 552 x 780.
  return (largest + maxSide - 1) / maxSide;
}

void SizePreview(PreviewImage& image, int step) {
  image.width = (image.fileWidth + step - 1) / step;
  image.height = (image.fileHeight + step - 1) / step;
  // The buffer starts black, at width x height x 3 bytes.
  image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
}

std::optional<PreviewImage> Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return std::nullopt;
}

std::optional<PreviewImage> ReadBmp(ImageFile& file, int maxSide, std::string& error) {
  uint8_t header[54];
  // The 54 bytes are the 14-byte file header followed by a 40-byte info header.
  if (!file.Read(0, header, sizeof header)) return Fail(error, "the bitmap header is cut short");
  const uint32_t dataOffset = Le32(header + 10);
  const uint32_t infoSize = Le32(header + 14);
  const int32_t width = static_cast<int32_t>(Le32(header + 18));
  const int32_t rawHeight = static_cast<int32_t>(Le32(header + 22));
  const int bits = static_cast<int>(Le16(header + 28));
  if (Le32(header + 30) != 0) return Fail(error, "compressed bitmaps are not shown");
  // INT32_MIN is refused because negating it for a top-down height would overflow.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return Fail(error, "the bitmap has no pixels");
  if (bits != 1 && bits != 8 && bits != 24) return Fail(error, "bitmaps of " + std::to_string(bits) + " bits are not shown");
  // A positive height means the rows are stored bottom first.
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;

  // The palette always has room for 256 entries, which is enough for any 8-bit index. Entries the
  // file does not supply stay black.
  std::vector<uint8_t> palette(256 * 4, 0);
  if (bits <= 8) {
    uint32_t colours = Le32(header + 46);
    // A colour count of 0, or one larger than the bit depth allows, means the full 2^bits entries.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    // The palette follows the info header, whose size is given at offset 14.
    if (!file.Read(14 + uint64_t{infoSize}, palette.data(), colours * 4)) return Fail(error, "the bitmap palette is cut short");
  }
  PreviewImage image;
  image.fileWidth = width;
  image.fileHeight = height;
  image.bitsPerPixel = bits;
  // Pixels per metre become dots per inch; for example, 11811 x 254 / 10000 rounds to 300.
  image.resolution = static_cast<int>(std::lround(static_cast<int32_t>(Le32(header + 38)) * 254.0 / 10000.0));
  const int step = StepFor(width, height, maxSide);
  SizePreview(image, step);

  // Rows are padded to whole 4-byte words. For example, width 10 at 24 bits gives (240 + 31) / 32
  // x 4 = 32 bytes.
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    const int fileRow = y * step;
    // For a bottom-up file, preview row 0 reads the last stored row.
    const uint64_t stored = bottomUp ? static_cast<uint64_t>(height - 1 - fileRow) : static_cast<uint64_t>(fileRow);
    if (!file.Read(dataOffset + stored * rowBytes, row.data(), row.size())) return Fail(error, "the bitmap is cut short");
    uint8_t* out = image.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3;
    for (int x = 0; x < image.width; ++x, out += 3) {
      const size_t fileX = static_cast<size_t>(x) * static_cast<size_t>(step);
      if (bits == 24) {
        // Bitmap pixels are stored blue, green, red, so the bytes are swapped into RGB.
        out[0] = row[fileX * 3 + 2];
        out[1] = row[fileX * 3 + 1];
        out[2] = row[fileX * 3];
        continue;
      }
      // In 1-bit rows the most significant bit is the leftmost pixel. For example, fileX 10 reads
      // byte 1 at shift 5.
      const unsigned index = bits == 8 ? row[fileX] : (row[fileX / 8] >> (7 - fileX % 8)) & 1u;
      out[0] = palette[index * 4 + 2];
      out[1] = palette[index * 4 + 1];
      out[2] = palette[index * 4];
    }
  }
  return image;
}

// The directory entries of the first image of a little-endian TIFF, values as given by
// their tag: a value list for short and long entries, numerator / denominator for rationals.
using TiffTags = std::map<uint16_t, std::vector<uint32_t>>;

// Bytes 4 to 7 of the header give the first directory. Each 12-byte entry holds a tag, a type, a
// count, and either the value or its offset.
bool ReadTiffTags(ImageFile& file, TiffTags& tags) {
  uint8_t header[8];
  if (!file.Read(0, header, sizeof header)) return false;
  uint8_t countBytes[2];
  const uint32_t directory = Le32(header + 4);
  if (!file.Read(directory, countBytes, 2)) return false;
  const uint32_t entries = Le16(countBytes);
  std::vector<uint8_t> bytes(static_cast<size_t>(entries) * 12);
  if (!file.Read(uint64_t{directory} + 2, bytes.data(), bytes.size())) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = bytes.data() + static_cast<size_t>(i) * 12;
    const uint16_t tag = static_cast<uint16_t>(Le16(entry));
    const uint32_t type = Le16(entry + 2);
    const uint32_t count = Le32(entry + 4);
    // Only SHORT (3), LONG (4) and RATIONAL (5) are kept. Other types, empty entries and counts
    // above 2^20 are skipped.
    const uint32_t size = type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 0;
    if (size == 0 || count == 0 || count > (1u << 20)) continue;  // kinds the preview does not need
    std::vector<uint8_t> data(static_cast<size_t>(count) * size);
    // Values of up to four bytes sit in the entry itself rather than at an offset.
    if (data.size() <= 4) {
      std::copy(entry + 8, entry + 8 + data.size(), data.begin());
    } else if (!file.Read(Le32(entry + 8), data.data(), data.size())) {
      return false;
    }
    // A repeated tag appends its values to those already read.
    std::vector<uint32_t>& values = tags[tag];
    // Each rational yields two values, its numerator and then its denominator.
    for (uint32_t k = 0; k < count * (type == 5 ? 2 : 1); ++k) {
      values.push_back(type == 3 ? Le16(data.data() + k * 2) : Le32(data.data() + k * 4));
    }
  }
  return true;
}

uint32_t First(const TiffTags& tags, uint16_t tag, uint32_t otherwise) {
  auto found = tags.find(tag);
  // A missing tag, or one with no values, answers the given default.
  return found == tags.end() || found->second.empty() ? otherwise : found->second.front();
}

std::optional<PreviewImage> ReadTiff(ImageFile& file, int maxSide, std::string& error) {
  TiffTags tags;
  if (!ReadTiffTags(file, tags)) return Fail(error, "the TIFF directory is cut short");
  // Tags 256, 257, 277, 258 and 262 are width, height, samples per pixel, bits per sample and
  // photometric interpretation. For bits, only the first value is used.
  const uint32_t width = First(tags, 256, 0);
  const uint32_t height = First(tags, 257, 0);
  const uint32_t samples = First(tags, 277, 1);
  const uint32_t bits = First(tags, 258, 1);
  const uint32_t photometric = First(tags, 262, 1);
  // Tag 259 is compression, and only 1 (none) is read.
  if (First(tags, 259, 1) != 1) return Fail(error, "compressed TIFFs are not shown");
  if (width == 0 || height == 0 || width > (1u << 20) || height > (1u << 20)) return Fail(error, "the TIFF has no pixels");
  // Photometric 0 and 1 are gray with white or black as zero, and 2 is RGB. Three samples are
  // accepted only with RGB.
  if ((samples != 1 && samples != 3) || (bits != 8 && bits != 16) || photometric > 2 ||
      (samples == 3) != (photometric == 2)) {
    return Fail(error, "this kind of TIFF is not shown");
  }
  // Tag 273 lists the strip offsets.
  const std::vector<uint32_t>& offsets = tags[273];
  if (offsets.empty()) return Fail(error, "the TIFF has no pixels");
  // Tag 278 is rows per strip. It defaults to the height, meaning one strip, and is held at 1 or
  // more so the division below never divides by zero.
  const uint32_t rowsPerStrip = std::max<uint32_t>(1, First(tags, 278, height));

  PreviewImage image;
  image.fileWidth = static_cast<int>(width);
  image.fileHeight = static_cast<int>(height);
  image.bitsPerPixel = static_cast<int>(bits * samples);
  const std::vector<uint32_t>& resolution = tags[282];
  // Tag 282 is a rational, divided as integers; for example, 300 / 1 gives 300.
  if (resolution.size() >= 2 && resolution[1] != 0) image.resolution = static_cast<int>(resolution[0] / resolution[1]);
  const int step = StepFor(image.fileWidth, image.fileHeight, maxSide);
  SizePreview(image, step);

  const size_t sampleBytes = bits / 8;
  const size_t rowBytes = static_cast<size_t>(width) * samples * sampleBytes;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t fileRow = static_cast<uint32_t>(y * step);
    const size_t strip = fileRow / rowsPerStrip;
    if (strip >= offsets.size()) return Fail(error, "the TIFF is cut short");
    // For example, with 8 rows per strip, file row 19 lies in strip 2 at row 3 of that strip.
    const uint64_t at = offsets[strip] + uint64_t{fileRow % rowsPerStrip} * rowBytes;
    if (!file.Read(at, row.data(), row.size())) return Fail(error, "the TIFF is cut short");
    uint8_t* out = image.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3;
    for (int x = 0; x < image.width; ++x, out += 3) {
      const size_t pixel = static_cast<size_t>(x) * static_cast<size_t>(step) * samples * sampleBytes;
      for (uint32_t c = 0; c < 3; ++c) {
        // Gray images repeat sample 0 into all three channels.
        const size_t sample = pixel + (samples == 3 ? c : 0) * sampleBytes;
        // The high byte of a 16-bit sample (little-endian) is the second.
        uint8_t value = sampleBytes == 2 ? row[sample + 1] : row[sample];
        // White-is-zero gray is inverted so that 0 shows as white.
        if (photometric == 0) value = static_cast<uint8_t>(255 - value);
        out[c] = value;
      }
    }
  }
  return image;
}

}  // namespace

std::optional<PreviewImage> ReadSavedImage(const std::string& path, int maxSide, std::string& error) {
  ImageFile file(path);
  if (!file.IsOpen()) return Fail(error, "cannot open \"" + path + "\"");
  uint8_t magic[4] = {};
  if (!file.Read(0, magic, sizeof magic)) return Fail(error, "the file is too short for an image");
  if (magic[0] == 'B' && magic[1] == 'M') return ReadBmp(file, maxSide, error);
  // Only the little-endian TIFF signature "II" 42 0 is accepted. Big-endian files fall through to
  // the error below.
  if (magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) return ReadTiff(file, maxSide, error);
  return Fail(error, "not a bitmap or little-endian TIFF");
}
