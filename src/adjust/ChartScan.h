#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class CScanner;

// An 8-bit gray picture of one side of a fed sheet: rows top first, width bytes each.
struct ChartImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Both sides of one fed sheet. The back is seen from behind (mirrored across the path) and
// shifted by the back-side line offset of service page 0, so its lines match the front's.
struct ChartSheet {
  ChartImage front;
  ChartImage back;
  int yResolution = 0;
};

// The scan of the paper-fed adjustments: one sheet, both sides, 8-bit gray, the record's
// resolution, the whole sensor line and the maximum window length, with the purpose code
// given and the window's top at topLines (negative: the scan starts that early). Each side
// keeps its picture pixels only (the effective width). Command failures are thrown as
// CCmdError; a page with no lines gives empty images.
ChartSheet ScanChartSheet(CScanner& scanner, int32_t purposeCode, int32_t topLines);

// The level of one column down the image (one byte per line). Throws CCmdError
// "Not enough memory." when it cannot be made (no picture, a column outside it, no memory).
std::vector<uint8_t> ColumnProfile(const ChartImage& image, int column);

// Debug output of the adjustments: the picture as an 8-bit bitmap, a profile as one decimal
// value per line. Failures to write are not errors of the adjustment; they answer false.
bool SaveChartImage(const std::filesystem::path& path, const ChartImage& image, int resolution);
bool SaveProfileText(const std::filesystem::path& path, std::span<const uint8_t> profile);
