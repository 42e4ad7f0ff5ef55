/*
 * Loads the shading level limits and the connect check values from the scanner settings section.
 * Each field starts at its in-struct default, which is passed as that read's default.
 */
#include "adjust/ShadingLevelSettings.h"

#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"

namespace {
// Reads one value with a new archive object each time, so repeated Loads pick up changed settings.
int32_t ReadValue(const char* name, int32_t defaultValue) {
  CKdvArchiveLong value;
  return LoadArchiveLong(value, kSectionScanner, name, defaultValue);
}
}  // namespace

ShadingLevelSettings ShadingLevelSettings::Load() {
  ShadingLevelSettings s;
  s.blackCheck = ReadValue("BlackDataLevelCheck", s.blackCheck);
  s.blackMin = ReadValue("BlackDataLevelCheckMin", s.blackMin);
  s.blackMax = ReadValue("BlackDataLevelCheckMax", s.blackMax);
  s.whiteCheck = ReadValue("WhiteDataLevelCheck", s.whiteCheck);
  s.whiteMin = ReadValue("WhiteDataLevelCheckMin", s.whiteMin);
  s.whiteMax = ReadValue("WhiteDataLevelCheckMax", s.whiteMax);
  s.ignorePixelsFront = ReadValue("IgnorePixelsFront", s.ignorePixelsFront);
  s.ignorePixelsBack = ReadValue("IgnorePixelsBack", s.ignorePixelsBack);
  s.whiteTarget = ReadValue("WhiteTargetVal", s.whiteTarget);
  return s;
}

ConnectCheckSettings ConnectCheckSettings::Load() {
  ConnectCheckSettings s;
  s.ledValue = ReadValue("ConnectCheckLEDValue", s.ledValue);
  s.levelMinFeeder = ReadValue("ConnectCheckLevelMinFeeder", s.levelMinFeeder);
  return s;
}
