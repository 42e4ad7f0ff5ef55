#pragma once
// Offline views of a saved device state (no running device needed).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// The whole saved state as JSON (identity, service pages, adjustment values, EEPROM, a
// summary of the flash) and, under "whiteScan", what a white sheet would read per side and
// channel with the stored adjustment on the device the truth file (or the healthy default)
// and seed describe. Throws std::runtime_error when a file cannot be read or parsed, and
// std::invalid_argument for a bad truth file.
nlohmann::json InspectStateFile(const std::string& statePath, const std::string& truthPath = {}, uint64_t seed = 1);

// Writes every block of the flash map (erased bytes included) as S3 records.
// Throws std::runtime_error on read or write failure.
void WriteFlashSrec(const std::string& statePath, const std::string& motPath);

}  // namespace sim
