#pragma once
#include <array>
#include <filesystem>
#include <string_view>

class CScanner;

// The lamp text file of the sensor monitor ("ledAdjustment.txt" in the temporary folder):
// lines alternate between a key and its decimal value. The keys name the three analog
// channels' gains and offsets and the twelve LED drives.
namespace led_file {

inline constexpr std::string_view kFileName = "ledAdjustment.txt";

// The keys in the order the file is written.
const std::array<std::string_view, 18>& Keys();

// Takes every known key with a value in its range (gains and offsets 0-255, LEDs
// 0-8191) into the scanner's setting record; unknown keys and unusable values are passed
// over. Answers how many values were taken, or -1 when the file cannot be read.
int Read(const std::filesystem::path& path, CScanner& scanner);

// Writes all eighteen entries as "key\nvalue\n". False when the file cannot be written.
bool Write(const std::filesystem::path& path, const CScanner& scanner);

}  // namespace led_file
