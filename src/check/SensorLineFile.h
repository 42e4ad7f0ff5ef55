#pragma once
#include <filesystem>

#include "adjust/CSumBuf.h"

// Writes a monitored line as text, one level per line. The white and black reference
// names ("cwhite.txt", "cblack.txt") get a colour line as red, green, blue triples per
// pixel (the front's pixels, then the back's); every other name keeps the planes as read.
// False when the file cannot be written.
bool WriteSensorLineFile(const std::filesystem::path& path, const CSumBuf& line, int samplesPerPixel, bool bothSides);

// Whether a file of that name is a white or black reference ("cwhite.txt", "cblack.txt",
// in any letter case).
bool IsWhiteReferenceName(const std::filesystem::path& path);
bool IsBlackReferenceName(const std::filesystem::path& path);
