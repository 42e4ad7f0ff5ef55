#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace notify {

// USB identifiers of the maker's scanners. The maker's devices come with either of two vendor
// ids. These values are the ones this tool was built with; change them here, nowhere else,
// when a product line uses different ones.
inline constexpr uint16_t kMakerVendorId = 0xF5A0;
inline constexpr uint16_t kMakerVendorIdLegacy = 0xF5A1;
inline constexpr uint16_t kMakerVendorIds[] = {kMakerVendorId, kMakerVendorIdLegacy};

// Product ids, one per model; the wait dialogs get them in this order (KX-M410 first).
inline constexpr uint16_t kProductIdKxM410 = 0x0410;
inline constexpr uint16_t kProductIdKxM400 = 0x0400;

// The product id a device of this friendly name ("OSTRA KX-M410 USB") has on USB.
std::optional<uint16_t> ProductIdForFriendlyName(std::string_view friendlyName);

}  // namespace notify
