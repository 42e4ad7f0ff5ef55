#pragma once
// Everything about one page that follows from the scan set-up before a line is made: the
// window's geometry, how the raw lines are laid out, and, for a fed sheet, where each line
// falls on the paper once the stored registration and scale rate and the mechanism's true
// errors are applied.
#include <cstdint>
#include <optional>

#include "model/ImageSource.h"
#include "model/RawOrder.h"
#include "model/TruthProfile.h"

namespace sim {

struct PagePlan {
  enum class Readout { kAdjustment, kSegments, kPlain };

  bool adjustment = false;   // window identifiers 253-255: no paper, the sheet (if any) stands still
  bool lit = true;           // 255 reads with the LEDs off
  int sides = 1;
  int planes = 1;            // 3 for colour (composition 5)
  int bits = 8;
  int xResolution = 300;
  int yResolution = 300;
  uint32_t widthPx = 0;      // per side
  uint32_t leftPx = 0;
  uint32_t fullWidthPx = 0;  // the whole sensor row at this resolution
  uint64_t lines = 0;
  Readout readout = Readout::kPlain;
  RawOrder order;            // sample order of one plane of one line
  size_t planeBytes = 0;
  size_t lineBytes = 0;

  // A fed sheet: paper row (600-dpi dots from the leading edge) under the front sensor at
  // the start of line k is firstRow + k × rowsPerLine; the back sensor sees rows backDelay
  // earlier on the sheet.
  double firstRow = 0.0;
  double rowsPerLine = 0.0;
  double backDelay = 0.0;
  int registrationPosition = 2;
  SheetLayout sheet;

  // The window the scan uses: the one named first in the SCAN list, else window 0, else
  // the lowest one set. nullopt when none is set.
  static std::optional<PagePlan> Make(const ScanJob& job, const TruthProfile& truth);
};

}  // namespace sim
