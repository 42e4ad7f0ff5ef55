/*
 * Reads one named integer from the scanner settings section with a new archive value on each call,
 * passing the default on to LoadArchiveLong.
 */
#include "adjust/ScannerSettingValue.h"

#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"

int32_t ReadScannerSettingValue(const char* name, int32_t defaultValue) {
  CKdvArchiveLong value;
  return LoadArchiveLong(value, kSectionScanner, name, defaultValue);
}
