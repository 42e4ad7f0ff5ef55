/*
 * Checks one part of a shading profile against level limits. It throws a translated CCmdError when
 * the ignored pixel count is out of range or the range check fails.
 */
#include "adjust/ShadingLevelCheck.h"

#include "adjust/CheckRange.h"
#include "app/Log.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"

void CheckShadingLevel(const CSumBuf& part, int32_t min, int32_t max, int32_t ignoredPixels,
                       const char* failureText) {
  // Example: a part of 100 pixels accepts 0 to 100 ignored pixels; 101 or −1 is logged with the
  // failure text and rejected.
  if (ignoredPixels < 0 || static_cast<size_t>(ignoredPixels) > part.GetSize()) {
    WriteLog("Ignored pixels %d outside the profile of %d pixels (%s)\n", ignoredPixels,
             static_cast<int>(part.GetSize()), failureText);
    throw CCmdError(Translate("Ignored pixel count is larger than the profile."));
  }
  if (!CheckRange(part, min, max, ignoredPixels, -1)) throw CCmdError(Translate(failureText));
}
