#pragma once
#include <cstdint>
#include <span>
#include <string>

// The listing of the memory dump window: each byte as "%02X", a blank between bytes, a dash
// between the eighth and ninth byte of a line, CR LF after every sixteenth byte. The last,
// incomplete line keeps a blank after each byte.
std::string FormatMemoryDump(std::span<const uint8_t> bytes);
