#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A saved test image made small enough to look at: RGB, 8 bits per sample, rows top first.
struct PreviewImage {
  int width = 0;   // of the preview
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3
  // What the file holds.
  int fileWidth = 0;
  int fileHeight = 0;
  int bitsPerPixel = 0;
  int resolution = 0;  // dots per inch, 0 when the file does not say
};

// Reads back the images the tool writes (uncompressed bitmaps of 1, 8 and 24 bits;
// uncompressed little-endian TIFFs of 8 or 16 bits per sample, gray or RGB) for the
// preview. Every maxSide-th pixel is taken when the image is larger than maxSide in either
// direction, reading row by row, so a whole 600 dpi page never sits in memory twice.
// nullopt with the reason in error for anything else, and for a file that is cut short.
std::optional<PreviewImage> ReadSavedImage(const std::string& path, int maxSide, std::string& error);
