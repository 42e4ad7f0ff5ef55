#pragma once
#include <cstdint>

#include "adjust/CSumBuf.h"

// One level check of the shading step: the part from the ignored pixel count to its end
// must lie within min..max, or the step fails with the translated failure text (CCmdError).
// An ignored count outside 0..the part's length is a settings error and fails as well,
// rather than checking nothing.
void CheckShadingLevel(const CSumBuf& part, int32_t min, int32_t max, int32_t ignoredPixels,
                       const char* failureText);
