#pragma once
// Offline views of a saved device state (no running device needed).
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// The whole saved state as JSON (identity, service pages, adjustment values, EEPROM, a
// summary of the flash). Throws std::runtime_error when the file cannot be read or parsed.
nlohmann::json InspectStateFile(const std::string& statePath);

// Writes every block of the flash map (erased bytes included) as S3 records.
// Throws std::runtime_error on read or write failure.
void WriteFlashSrec(const std::string& statePath, const std::string& motPath);

}  // namespace sim
