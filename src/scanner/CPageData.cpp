/*
 * Builds an empty 128-byte page buffer tagged with its qualifier.
 */
#include "scanner/CPageData.h"

CPageData::CPageData(uint8_t qualifier) : CCDB(nullptr, 0), qualifier_(qualifier) {
  SetSize(kPageSize);
}
