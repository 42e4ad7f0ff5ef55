/*
 * Maps a friendly name to a product id by substring search; the model tested first wins when a
 * name contains both.
 */
#include "platform/notify/UsbIds.h"

namespace notify {

std::optional<uint16_t> ProductIdForFriendlyName(std::string_view friendlyName) {
  if (friendlyName.find("KX-M410") != std::string_view::npos) return kProductIdKxM410;
  if (friendlyName.find("KX-M400") != std::string_view::npos) return kProductIdKxM400;
  return std::nullopt;
}

}  // namespace notify
