/*
 * Writes 8-, 16-, 24- or 48-bit images as uncompressed little-endian TIFF files with one strip.
 * WriteTiffFile checks the geometry, builds the fixed header with BuildTiffHeader, then converts
 * each row of 16-bit samples in one reused row buffer, shifting down to bytes or storing
 * little-endian 16-bit words, and appends it. RowSizes ties each depth to the samples read and
 * bytes written per row. A failure after the file has been opened closes and deletes it.
 */
#include "scan/TiffWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The directory takes bytes 8 to 157 (2 count bytes, 12 entries of 12 bytes, 4 link bytes), so it
// ends before the rationals at 160 and 168 and the bits values at 224.
constexpr size_t kHeaderSize = 256;
constexpr uint32_t kDirectoryOffset = 8;
constexpr uint32_t kXResolutionOffset = 160;
constexpr uint32_t kYResolutionOffset = 168;
constexpr uint32_t kBitsPerSampleOffset = 224;
constexpr uint16_t kEntryCount = 12;

// TIFF field type codes for the directory entries.
enum FieldType : uint16_t { kShort = 3, kLong = 4, kRational = 5 };

// Least significant byte first, as the "II" byte order requires.
void Put16(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One 12-byte directory entry; a SHORT value sits in the first two bytes of the value field.
void PutEntry(uint8_t* entry, uint16_t tag, FieldType type, uint32_t count, uint32_t value) {
  Put16(entry, tag);
  Put16(entry + 2, type);
  Put32(entry + 4, count);
  // A single SHORT is stored in the first half of the value field, and the rest is zeroed.
  if (type == kShort && count == 1) {
    Put16(entry + 8, value);
    Put16(entry + 10, 0);
  } else {
    Put32(entry + 8, value);
  }
}

bool IsColour(int bits) { return bits == 24 || bits == 48; }

// Source samples per row and written bytes per row, or nothing for an unknown depth.
bool RowSizes(int bits, size_t width, size_t& sourceSamples, size_t& rowBytes) {
  switch (bits) {
    case 8: sourceSamples = width; rowBytes = width; return true;
    case 16: sourceSamples = width; rowBytes = 2 * width; return true;
    case 24: sourceSamples = 3 * width; rowBytes = 3 * width; return true;
    case 48: sourceSamples = 3 * width; rowBytes = 6 * width; return true;
    default: return false;
  }
}

struct FileCloser {
  // Lets unique_ptr close the file on every return path.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void BuildTiffHeader(uint8_t (&header)[256], uint32_t width, uint32_t height, uint32_t resolution, int bits,
                     uint32_t rowBytes) {
  // Zeroing fills the padding between the directory and the value areas.
  std::memset(header, 0, sizeof header);
  header[0] = 'I';
  header[1] = 'I';
  // "II" and 42 mark a little-endian TIFF; the first directory sits at offset 8.
  Put16(header + 2, 42);
  Put32(header + 4, kDirectoryOffset);
  Put16(header + kDirectoryOffset, kEntryCount);
  const bool colour = IsColour(bits);
  // Colour splits the depth over three samples: 24 gives 8 bits and 48 gives 16.
  const uint16_t sampleBits = static_cast<uint16_t>(colour ? bits / 3 : bits);
  uint8_t* entry = header + kDirectoryOffset + 2;
  auto next = [&entry](uint16_t tag, FieldType type, uint32_t count, uint32_t value) {
    PutEntry(entry, tag, type, count, value);
    entry += 12;
  };
  next(254, kLong, 1, 0);  // NewSubfileType
  next(256, kLong, 1, width);
  next(257, kLong, 1, height);
  // Three SHORTs do not fit in the 4-byte value field, so the entry points at offset 224.
  if (colour) next(258, kShort, 3, kBitsPerSampleOffset);
  else next(258, kShort, 1, sampleBits);
  next(259, kShort, 1, 1);                   // no compression
  next(262, kShort, 1, colour ? 2 : 1);      // RGB or black is zero
  next(273, kLong, 1, kHeaderSize);          // the one strip follows the header
  next(277, kShort, 1, colour ? 3 : 1);
  // The strip's byte count; WriteTiffFile checks beforehand that it fits in 32 bits.
  next(279, kLong, 1, height * rowBytes);
  // A RATIONAL's value field holds the offset of its numerator and denominator.
  next(282, kRational, 1, kXResolutionOffset);
  next(283, kRational, 1, kYResolutionOffset);
  next(296, kShort, 1, 2);                   // inch
  Put32(entry, 0);                           // no further directory
  // Each resolution is stored as resolution / 1.
  Put32(header + kXResolutionOffset, resolution);
  Put32(header + kXResolutionOffset + 4, 1);
  Put32(header + kYResolutionOffset, resolution);
  Put32(header + kYResolutionOffset + 4, 1);
  if (colour)
    for (uint32_t i = 0; i < 3; ++i) Put16(header + kBitsPerSampleOffset + 2 * i, sampleBits);
}

int WriteTiffFile(const std::string& fileName, std::span<const uint16_t> samples, int width, int height,
                  size_t stride, int resolution, int bits) {
  size_t sourceSamples = 0;
  size_t rowBytes = 0;
  // A height of 0 is allowed and writes a header with no rows.
  if (width <= 0 || height < 0 || resolution < 0) return -1;
  if (!RowSizes(bits, static_cast<size_t>(width), sourceSamples, rowBytes)) return -1;
  const size_t rows = static_cast<size_t>(height);
  if (stride < sourceSamples) return -1;
  if (rows > 0) {
    // Keeps (rows - 1) * stride + sourceSamples from wrapping before it is compared with
    // samples.size().
    if (rows > 1 && stride > (std::numeric_limits<size_t>::max() - sourceSamples) / (rows - 1)) return -1;
    // E.g. 3 gray rows of width 300 at stride 320 need 2*320+300 = 940 samples.
    if ((rows - 1) * stride + sourceSamples > samples.size()) return -1;
  }
  // Every offset and count of the file is a 32-bit field.
  if (uint64_t{rows} * rowBytes + kHeaderSize > std::numeric_limits<uint32_t>::max()) return -1;

  uint8_t header[kHeaderSize];
  BuildTiffHeader(header, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                  static_cast<uint32_t>(resolution), bits, static_cast<uint32_t>(rowBytes));
  std::vector<uint8_t> row;
  try {
    // An allocation failure returns before any file is created.
    row.resize(rowBytes);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
  if (!file) return -1;
  // The file is closed before it is removed.
  auto fail = [&] {
    file.reset();
    std::remove(fileName.c_str());
    return -1;
  };
  if (std::fwrite(header, 1, sizeof header, file.get()) != sizeof header) return fail();
  const bool eightBit = bits == 8 || bits == 24;
  for (size_t r = 0; r < rows; ++r) {
    const uint16_t* source = samples.data() + r * stride;
    if (eightBit) {
      // Each sample loses its low 4 bits, e.g. 2640 >> 4 = 165.
      for (size_t i = 0; i < sourceSamples; ++i) row[i] = static_cast<uint8_t>(source[i] >> 4);
    } else {
      for (size_t i = 0; i < sourceSamples; ++i) Put16(&row[2 * i], source[i]);
    }
    if (std::fwrite(row.data(), 1, row.size(), file.get()) != row.size()) return fail();
  }
  // Buffered data is pushed out here so a write error is still reported as -1.
  if (std::fflush(file.get()) != 0) return fail();
  return 0;
}
