#include "scanner/CScannerKestrel.h"

#include <algorithm>

int32_t CScannerKestrel::GetMaxWidth() const {
  const int32_t width = CScanner::GetMaxWidth();
  const bool narrowMargin = GetLineWidthMode() == 2 || GetLineWidthMode() == 3;
  int32_t margin = 0;
  switch (Record().xResolution) {
    case 300: margin = narrowMargin ? 40 : 256; break;
    case 600: margin = narrowMargin ? 80 : 512; break;
    default: break;
  }
  // A device without geometry (boot mode) has no width to lose.
  return std::max(width - margin, 0);
}
