/*
 * Writes a bitmap file in one pass. The geometry is first checked against the pixel span and the
 * 32-bit size field, and the whole header with its palette is built in memory. Rows are then
 * written bottom-up through one reused padded row buffer, 1-bit rows inverted byte by byte and
 * other depths copied as they are. A failed write or flush closes and removes the file.
 */
#include "scan/BmpWriter.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// Stores v little-endian at byte offset at; the caller has already sized out.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The handle closes the file on every return, early or not.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Source bytes one row of the depth takes.
size_t SourceRowBytes(int width, int bitsPerPixel) {
  const size_t w = static_cast<size_t>(width);
  // Unpadded bytes; every depth but 1 and 8 counts 3 bytes per pixel, and only 24 reaches here,
  // e.g. width 10 at 1 bit takes 2 bytes.
  switch (bitsPerPixel) {
    case 1: return (w + 7) / 8;
    case 8: return w;
    default: return 3 * w;
  }
}

}  // namespace

size_t BmpRowBytes(int width, int bitsPerPixel) {
  if (width < 0) return 0;
  const size_t w = static_cast<size_t>(width);
  switch (bitsPerPixel) {
    // For width 10: 1 bit takes 2 bytes padded to 4, 8 bits 10 padded to 12, 24 bits 30 padded to
    // 32.
    case 1: return ((w + 7) / 8 + 3) / 4 * 4;
    case 8: return (w + 3) / 4 * 4;
    case 24: return (3 * w + 3) / 4 * 4;
    default: return 0;
  }
}

// Widened to 64 bits before multiplying; the division truncates, e.g. 300 dpi gives 3000000 / 254
// = 11811.
int32_t BmpPixelsPerMetre(int resolution) { return static_cast<int32_t>(int64_t{resolution} * 10000 / 254); }

int WriteBmpFile(const std::string& fileName, std::span<const uint8_t> pixels, int width, int height,
                 int resolution, int bitsPerPixel, size_t stride) {
  // Checked before the geometry, so an unsupported depth creates the empty file even for sizes
  // that would be refused.
  if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) {
    File empty(std::fopen(fileName.c_str(), "wb"));
    return empty ? 0 : -1;
  }
  if (width <= 0 || height < 0) return -1;
  const size_t rowBytes = BmpRowBytes(width, bitsPerPixel);
  const size_t sourceRow = SourceRowBytes(width, bitsPerPixel);
  const size_t rows = static_cast<size_t>(height);
  if (stride < sourceRow) return -1;
  if (rows > 0) {
    // Rows start stride bytes apart; the last one needs only its own bytes.
    if (rows > 1 && stride > (std::numeric_limits<size_t>::max() - sourceRow) / (rows - 1)) return -1;
    // E.g. 3 rows, stride 12, source row 10 need 2 x 12 + 10 = 34 bytes; height 0 skips the check
    // and writes the header alone.
    if ((rows - 1) * stride + sourceRow > pixels.size()) return -1;
  }
  const size_t paletteEntries = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
  // 54 header bytes plus 4 per palette entry: 62 at 1 bit, 1078 at 8 bits, 54 at 24 bits.
  const size_t dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteEntries;
  const uint64_t fileSize = uint64_t{rows} * rowBytes + dataOffset;
  // fileSize is computed in 64 bits so this catches sizes the 32-bit field at offset 2 cannot
  // hold.
  if (fileSize > std::numeric_limits<uint32_t>::max()) return -1;

  // Zero-filled, so the compression (offset 30), image size (34) and important-colour (50) fields
  // stay 0.
  std::vector<uint8_t> header(dataOffset, 0);
  header[0] = 'B';
  header[1] = 'M';
  Put32(header, 2, static_cast<uint32_t>(fileSize));
  Put32(header, 10, static_cast<uint32_t>(dataOffset));
  Put32(header, 14, kInfoHeaderSize);
  Put32(header, 18, static_cast<uint32_t>(width));
  Put32(header, 22, static_cast<uint32_t>(height));
  Put16(header, 26, 1);
  Put16(header, 28, static_cast<uint32_t>(bitsPerPixel));
  Put32(header, 38, static_cast<uint32_t>(BmpPixelsPerMetre(resolution)));
  Put32(header, 42, static_cast<uint32_t>(BmpPixelsPerMetre(resolution)));
  Put32(header, 46, static_cast<uint32_t>(paletteEntries));
  size_t at = kFileHeaderSize + kInfoHeaderSize;
  if (bitsPerPixel == 1) {
    // Black, then white.
    header[at + 4] = header[at + 5] = header[at + 6] = 255;
  } else if (bitsPerPixel == 8) {
    // Entry i is gray level i in blue, green and red, its fourth byte left 0.
    for (size_t i = 0; i < 256; ++i, at += 4)
      header[at] = header[at + 1] = header[at + 2] = static_cast<uint8_t>(i);
  }

  File file(std::fopen(fileName.c_str(), "wb"));
  if (!file) return -1;
  // A file that could not be written whole is not left behind half written.
  auto fail = [&] {
    file.reset();
    std::remove(fileName.c_str());
    return -1;
  };
  if (std::fwrite(header.data(), 1, header.size(), file.get()) != header.size()) return fail();
  // Allocated once at the padded size and zero-filled; each row overwrites only its first
  // sourceRow bytes, so the padding stays zero.
  std::vector<uint8_t> row(rowBytes, 0);
  // r runs from rows - 1 down to 0, so the bottom source row is written first; with height 0
  // nothing runs.
  for (size_t r = rows; r-- > 0;) {
    const uint8_t* source = pixels.data() + r * stride;
    if (bitsPerPixel == 1) {
      // Inverting sends each set source bit to palette index 0, black; spare bits in the last byte
      // are inverted along with the pixels.
      for (size_t i = 0; i < sourceRow; ++i) row[i] = static_cast<uint8_t>(~source[i]);
    } else {
      std::copy(source, source + sourceRow, row.begin());
    }
    if (std::fwrite(row.data(), 1, row.size(), file.get()) != row.size()) return fail();
  }
  // A failed flush also removes the file; on success the handle closes when file leaves scope.
  if (std::fflush(file.get()) != 0) return fail();
  return 0;
}
