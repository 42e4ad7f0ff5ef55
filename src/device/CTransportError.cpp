/*
 * Formats the code as eight uppercase hex digits, e.g. "Device transport error 00000005h".
 */
#include "device/CTransportError.h"

#include <fmt/format.h>

CTransportError::CTransportError(uint32_t code)
    : std::runtime_error(fmt::format("Device transport error {:08X}h", code)), code_(code) {}
