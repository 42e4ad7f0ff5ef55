/*
 * Measures the scanner's scale rate from a fed chart sheet and writes the corrected rate.
 * ScaleRateAdjustment resets the rate to one, prepares the paper scan, scans one sheet starting
 * early and waits for the eject. It then measures the distance between marks in two column
 * profiles and turns the smaller measurement into a ratio against a known length read from the
 * tool's settings. A rejected ratio throws, and in that case the rate written before the sheet
 * stays.
 */
#include "adjust/ScaleRateAdjustment.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "adjust/ChartScan.h"
#include "adjust/EdgeSearch.h"
#include "adjust/PaperAdjustMath.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "app/ToolIni.h"
#include "device/CCmdError.h"
#include "platform/ProcessPaths.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// The eject state is asked at most this often after the sheet.
constexpr int kEjectPolls = 100;

struct EdgeSettings {
  int type;
  int threshold;
  int margin;
  int span;
  double knownMillimetres;
};

// atoi answers 0 for text that is not a number, so a bad entry becomes 0 rather than the default.
int IniNumber(const char* key, const char* defaultText) {
  return std::atoi(ReadToolIniString(kIniSectionScaleAdjust, key, defaultText).c_str());
}

EdgeSettings LoadEdgeSettings() {
  EdgeSettings s{};
  s.type = IniNumber("EdgeSearchType", "1");
  s.threshold = IniNumber("EdgeSearchSlice", "50");
  s.margin = IniNumber("EdgeSearchStartLine", "30");
  // Read as the others are; the searches run to the profile's end.
  (void)ReadToolIniString(kIniSectionScaleAdjust, "EdgeSearchEndLine", "50");
  s.span = IniNumber("EdgeSearchSpanLine", "2");
  s.knownMillimetres = ParseMillimetres(ReadToolIniString(kIniSectionScaleAdjust, "MesurementLength", "276.5"));
  return s;
}

// From the second mark's top edge to the last mark's bottom edge.
uint32_t MeasureProfile(const std::vector<uint8_t>& profile, const EdgeSettings& s) {
  const int firstTop = SearchTopEdge(profile, s.type, s.threshold, s.margin, s.span);
  // The second top edge is searched from margin lines past the first, so the measurement starts at
  // the second mark; the bottom edge is searched on its own from margin.
  const int secondTop = SearchTopEdge(profile, s.type, s.threshold, firstTop + s.margin, s.span);
  const int bottom = SearchBtmEdge(profile, s.type, s.threshold, s.margin, s.span);
  return ScaleMeasuredLines(static_cast<uint32_t>(profile.size()), bottom, secondTop);
}

void WaitForEject(CScanner& scanner) {
  // The eject state is polled back to back with no pause. If it is still busy after the last poll,
  // only a message is shown and the adjustment goes on.
  for (int poll = 0; poll < kEjectPolls; ++poll) {
    if (!scanner.ReadEjectBusy()) return;
  }
  TheOperator().MessageBox(Translate("Erro wait paper eject process is time limitation."), "", kMbOk | kMbTopmost);
}

}  // namespace

ScaleRateResult ScaleRateAdjustment(CScanner& scanner, const LampAdjustStep& lampStep) {
  ShowAdjustProgress("Scale Rate Adjustment");
  ScaleRateResult result;
  result.previousRate = scanner.ReadScaleRate();
  // The rate is set to one in both places before the sheet, so the chart is measured without the
  // old correction; the earlier value is kept only in the result.
  scanner.WriteScaleRate(static_cast<uint16_t>(kScaleRateOne));
  scanner.SetScaleValue(static_cast<uint16_t>(kScaleRateOne));

  PreparePaperAdjustScan(scanner, lampStep);
  // The scan starts 100/254 inch before the window's top, so the first mark is well inside.
  const int32_t early = -(scanner.Record().xResolution * 100 / 254);
  const ChartSheet sheet = ScanChartSheet(scanner, 0, early);
  WaitForEject(scanner);

  const int width = sheet.front.width;
  // The columns lie at one fifth and four fifths of the width, for example 496 and 1984 for 2480
  // pixels, and the shorter of the two measurements is used.
  const std::vector<uint8_t> right = ColumnProfile(sheet.front, 4 * width / 5);
  const std::vector<uint8_t> left = ColumnProfile(sheet.front, width / 5);
  const EdgeSettings settings = LoadEdgeSettings();
  result.measuredLines = std::min(MeasureProfile(right, settings), MeasureProfile(left, settings));
  result.ratio = ScaleRatio(settings.knownMillimetres, result.measuredLines, sheet.yResolution);

  CKdvArchiveLong debugSwitch;
  if (LoadArchiveLong(debugSwitch, profile::kDebugScaleAdjust) != 0) {
    const std::filesystem::path folder = TempFolder();
    SaveChartImage(folder / "DebugScaleAdjustFront.bmp", sheet.front, scanner.Record().xResolution);
    SaveChartImage(folder / "DebugScaleAdjustBack.bmp", sheet.back, scanner.Record().xResolution);
    SaveProfileText(folder / "DebugScaleAdjustRight.txt", right);
    SaveProfileText(folder / "DebugScaleAdjustLeft.txt", left);
  }

  // The message box comes first; the throw then ends the adjustment with the rate still at one.
  if (!ScaleRatioAccepted(result.ratio, scanner.scaleMax.GetValue())) {
    TheOperator().MessageBox("Scale Rate Adjustment Error", "", kMbOk | kMbTopmost);
    throw CCmdError(Translate("Adjustment failed."));
  }
  result.rate = ScaleRateValue(result.ratio);
  ShowAdjustProgress("Saving Scale Rate Data...");
  scanner.WriteScaleRate(result.rate);
  return result;
}
