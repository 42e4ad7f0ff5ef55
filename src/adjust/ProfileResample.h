#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The profile stretched or shrunk to count values by linear interpolation between its
// neighbouring values (the first and last values stay where they are), rounded.
std::vector<uint32_t> ResampleProfile(const std::vector<uint32_t>& values, size_t count);
