#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "adjust/ReferenceLightRecord.h"

// Writes a reference light data file: a 12-byte header (creation time in seconds, 1, the
// record count; written with count 0 first and rewritten at the end) and each record's
// header followed by its values as little-endian 16-bit words (values above FFFFh are
// limited). Throws CCmdError with the system error code when the file cannot be created or
// written.
void WriteReferenceLightFile(const std::string& path, const std::vector<ReferenceLightRecord>& records);
