#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The hexadecimal fields of the memory and register tools: blanks around the text are
// ignored, a leading "0x" (either case) is dropped and every remaining character must be a
// hexadecimal digit. nullopt for an empty or invalid text, and for a value beyond 32 bits,
// which would otherwise wrap round to a different address.
std::optional<uint32_t> ParseHexField(std::string_view text);
