#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Values on the command line, each with the rule its users know from the dialogs. Every
// function throws CliUsageError naming the argument when the text does not fit.

// A hexadecimal address, "0x" optional ("10000000", "0x4000").
uint32_t ParseAddressArgument(const std::string& name, const std::string& text);
// A byte count: decimal, or hexadecimal with "0x"; at least 1.
uint64_t ParseLengthArgument(const std::string& name, const std::string& text);
// Bytes as pairs of hexadecimal digits; blanks between bytes are allowed ("01 02 A0",
// "0102a0"). At least one byte.
std::vector<uint8_t> ParseHexBytesArgument(const std::string& name, const std::string& text);
