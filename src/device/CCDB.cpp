/*
 * Sizes the buffer to length, then copies the template in unless it is null.
 */
#include "device/CCDB.h"

#include <algorithm>

CCDB::CCDB(const uint8_t* tmpl, size_t length) : CMsgBuffer(length) {
  if (tmpl != nullptr) std::copy_n(tmpl, length, GetData());
}
