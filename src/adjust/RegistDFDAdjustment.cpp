/*
 * Runs the registration or double-feed adjustment on chart sheets fed through the scanner.
 * RegistDFDAdjustment checks the request, prepares the scan through PreparePaperAdjustScan and
 * writes starting values. It then scans one sheet per position, searches edges in column profiles,
 * and writes the values found; the two wrappers only choose the flags. The registration data read
 * before the sheets is the template for both registration writes, and the double-feed block read
 * at that point is changed and written twice.
 */
#include "adjust/RegistDFDAdjustment.h"

#include <cstdio>
#include <string>

#include "adjust/ChartScan.h"
#include "adjust/EdgeSearch.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "device/CCmdError.h"
#include "platform/ProcessPaths.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

constexpr uint32_t kInvalidRequest = 160;
constexpr int kEdgeThreshold = 20;
constexpr int kEdgeMargin = 2;
constexpr int kEdgeDistance = 2;
constexpr int kDirectionForward = 0;
constexpr int kDirectionBackward = 1;

// These texts are shown translated when the limit check reports the on or off value beyond the
// maximum.
constexpr const char* kOnOverLimit =
    "Regist adjustment failed!\nOver limitation regist on value.\nIf you already set [DebugRegistAdjust] "
    "registory key in [Scanner] entry, please check DebugAdjust.bmp in temp folder.";
constexpr const char* kOffOverLimit =
    "Regist adjustment failed!\nOver limitation  regist off value.\n If you already set [DebugRegistAdjust] "
    "registory key in [Scanner] entry, please check DebugAdjust.bmp in temp folder.";

// Double-feed block fields (big-endian 16-bit).
constexpr size_t kDfdZero = 0;
constexpr size_t kDfdReceiveLight = 2;
constexpr size_t kDfdTarget = 6;
// Converter channel of the double-feed sensor's average level.
constexpr size_t kDfdAverageChannel = 3;

// Three positions use the extended registration set and any other count the main one; every read
// and write within one run uses the same set.
uint16_t RegistSetFor(int positions) {
  return positions == 3 ? CScanner::kRegistSetExtended : CScanner::kRegistSetMain;
}

// Dots are converted to millimetres at a fixed 600 dpi, so 60 dots shows as 2.540 mm.
void ShowRegistDebug(const RegistValues& v, int top, int bottom, int maxRegist) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "On Regist dot %d dot\n\t\t\t\t\t\t   Off Regsit dot: %2d dot\n\t\t\t\t\t\t   MaxRegist: %d dot\n"
                "\t\t\t\t\t\t   Resolution: %d dpi\n\t\t\t\t\t\t   Set On Regist : %.d dot\n"
                "\t\t\t\t\t\t   Set Off Regist : %d dot\n\t\t\t\t\t\t   Set FB Offset : %d dot\n"
                "\t\t\t\t\t\t   Set On Regist : %.03f mm\n\t\t\t\t\t\t   Set Off Regist : %.03f mm\n"
                "\t\t\t\t\t\t   Set FBOffset : %.03f mm\n\t\t\t\t\t\t   [HKEY_Current_USER/Software/\n"
                "\t\t\t\t\t\t   Ostra Electronics Inc./Kestrel-ZuveduvArav/\n\t\t\t\t\t\t   "
                "M410Tool/Scanner/DebugRegistAdjust]\n\t\t\t\t\t\t   DebugAdjust.bmp and DebugAdjustC.txt is saved "
                "in temp folder.\n",
                top, bottom, maxRegist, 600, v.on, v.off, v.offset, v.on * 25.4 / 600, v.off * 25.4 / 600,
                v.offset * 25.4 / 600);
  TheOperator().MessageBox(text, "", kMbOk);
}

// File names are DebugAdjust plus the position name, followed by .bmp, Back.bmp, L.txt and R.txt,
// all in the temp folder; only the front profiles are saved.
void SaveRegistDebug(const ChartSheet& sheet, std::string_view name, const std::vector<uint8_t>& left,
                     const std::vector<uint8_t>& right, int resolution) {
  const std::filesystem::path folder = TempFolder();
  const std::string base = "DebugAdjust" + std::string(name);
  SaveChartImage(folder / (base + ".bmp"), sheet.front, resolution);
  SaveChartImage(folder / (base + "Back.bmp"), sheet.back, resolution);
  SaveProfileText(folder / (base + "L.txt"), left);
  SaveProfileText(folder / (base + "R.txt"), right);
}

}  // namespace

RegistDFDResult RegistDFDAdjustment(CScanner& scanner, bool registration, bool doubleFeed, int positionCount,
                                    const LampAdjustStep& lampStep) {
  // The progress texts are shown before the request is checked, so an invalid request still shows
  // them.
  if (registration) ShowAdjustProgress("Regist Adjustment");
  if (doubleFeed) ShowAdjustProgress("DFD Adjustment");
  if (registration && positionCount != 1 && positionCount != 3) {
    WriteLog("nRegistAdjustmentCnt is invalid: %d\n", positionCount);
    throw CCmdError(kInvalidRequest);
  }
  if (registration && doubleFeed) {
    WriteLog("Don't do OptionAdjustment and RegistAdjustment at once\n");
    throw CCmdError(kInvalidRequest);
  }
  // A double-feed-only run feeds one sheet, whatever positionCount says.
  const int positions = registration ? positionCount : 1;
  const int maxRegist = scanner.resistMax.GetValue();
  const int dfdTarget = scanner.dfdDefaultTarget.GetValue();
  const int receiveLight = scanner.dfdDefaultReceiveLight.GetValue();
  const int dfdPaper = scanner.dfdDefaultPaper.GetValue();
  // The target is scaled by the receive light; without one there is nothing to scale by.
  if (doubleFeed && receiveLight <= 0) {
    WriteLog("DFD Default Receive Light is invalid: %d\n", receiveLight);
    throw CCmdError(kInvalidRequest);
  }
  CKdvArchiveLong debugSwitch;
  const bool debug = LoadArchiveLong(debugSwitch, profile::kDebugRegistAdjust) != 0;
  const bool threePositionModel = IsThreePositionModel(scanner.GetModelName());
  // The three-position chart layout needs both three positions and a model that has them.
  const bool threePositionChart = positions == 3 && threePositionModel;

  // Any failure of the set-up or lamp step is thrown before the registration or double-feed data
  // are read or changed.
  PreparePaperAdjustScan(scanner, lampStep);

  RegistDFDResult result;
  result.positions = positions;
  result.doubleFeed = doubleFeed;
  CMsgBuffer registData;
  CMsgBuffer dfdData;
  if (registration) registData = scanner.ReadRegistData(RegistSetFor(positions));
  if (doubleFeed) {
    dfdData = scanner.ReadDfdData();
    // Before the sheet, the block gets 0 in its zero field, the receive light stored as
    // receiveLight × dfdPaper (20 and 3 store 60), and the default target.
    dfdData.Set16(kDfdZero, 0);
    dfdData.Set16(kDfdReceiveLight, static_cast<uint16_t>(receiveLight * dfdPaper));
    dfdData.Set16(kDfdTarget, static_cast<uint16_t>(dfdTarget));
    scanner.WriteDfdData(dfdData);
    // The average level read right after that write gives the revision R, which is later added to
    // the value measured after the sheet.
    const CMsgBuffer values = scanner.ReadSensorValues();
    result.averageLevel = values.Get8(kDfdAverageChannel);
    result.revision = DfdRevision(dfdTarget, result.averageLevel);
    WriteLog("Double Feed Detection Adjustment -->\n    Average AD: %d\n    Target : %d\n    Revision : %d\n",
             result.averageLevel, dfdTarget, result.revision);
  }
  if (registration) {
    // Every position starts with on and off at the maximum registration and an offset of 0, so a
    // failure at any later step leaves these maximum values on the scanner.
    const std::vector<RegistValues> start(static_cast<size_t>(positions), RegistValues{maxRegist, maxRegist, 0});
    const std::vector<uint8_t> bytes = BuildRegistData(start, {registData.GetData(), registData.GetSize()});
    const CMsgBuffer startData(bytes.data(), bytes.size());
    scanner.WriteRegistData(RegistSetFor(positions), startData);
  }

  result.byPosition.resize(static_cast<size_t>(positions));
  // Positions are scanned from the highest down and each result is stored at index position − 1,
  // so three positions fill entries 2, 1 and 0 in that order.
  for (int position = positions; position >= 1; --position) {
    // The record's scan kind names this position's chart during the scan and is set back to 0
    // after the loop.
    scanner.Record().scanKind = ChartPurposeCode(position, threePositionModel);
    const ChartSheet sheet = ScanChartSheet(scanner, scanner.Record().scanKind, 0);
    const int width = sheet.front.width;
    const ChartColumns columns = ChartColumnsFor(position, threePositionChart, width);
    const std::vector<uint8_t> frontLeft = ColumnProfile(sheet.front, columns.front[0]);
    const std::vector<uint8_t> frontRight = ColumnProfile(sheet.front, columns.front[1]);
    const std::vector<uint8_t> backLeft = ColumnProfile(sheet.back, columns.back[0]);
    const std::vector<uint8_t> backRight = ColumnProfile(sheet.back, columns.back[1]);
    // Debug images and profiles are saved for double-feed runs as well, because this happens
    // before the registration-only part below.
    if (debug) {
      SaveRegistDebug(sheet, ChartPositionName(position, threePositionChart), frontLeft, frontRight,
                      scanner.Record().xResolution);
    }
    if (!registration) continue;

    // The front's top edge is searched forward and its bottom edge backward; the back side gives
    // only its bottom edge, searched forward.
    const int top = SearchTopEdgePair(frontLeft, frontRight, kDirectionForward, kEdgeThreshold, kEdgeMargin,
                                      kEdgeDistance);
    const int bottom = SearchBtmEdgePair(frontLeft, frontRight, kDirectionBackward, kEdgeThreshold, kEdgeMargin,
                                         kEdgeDistance);
    const int backBottom = SearchBtmEdgePair(backLeft, backRight, kDirectionForward, kEdgeThreshold, kEdgeMargin,
                                             kEdgeDistance);
    const RegistValues values = RegistValuesFromEdges(maxRegist, top, bottom, backBottom, sheet.yResolution);
    if (debug) ShowRegistDebug(values, top, bottom, maxRegist);
    // A value beyond the limit throws before anything from this sheet is stored or written.
    switch (CheckRegistLimits(values, maxRegist)) {
      case RegistLimit::kOnOver: throw CCmdError(Translate(kOnOverLimit));
      case RegistLimit::kOffOver: throw CCmdError(Translate(kOffOverLimit));
      case RegistLimit::kWithin: break;
    }
    ShowAdjustProgress("Saving Regist Data...");
    result.byPosition[static_cast<size_t>(position - 1)] = values;
  }
  scanner.Record().scanKind = 0;

  if (registration) {
    // The found values are written only after every position has passed, into the same template
    // that was read at the start.
    const std::vector<uint8_t> bytes =
        BuildRegistData(result.byPosition, {registData.GetData(), registData.GetSize()});
    const CMsgBuffer data(bytes.data(), bytes.size());
    scanner.WriteRegistData(RegistSetFor(positions), data);
    int sum = 0;
    for (const RegistValues& v : result.byPosition) sum += v.offset;
    // The mean is truncated toward zero: offsets 5, 6 and 6 give 17 / 3 = 5.
    result.writtenOffset = sum / positions;
  } else {
    // Without registration no values were measured, so the result holds no positions.
    result.byPosition.clear();
  }
  if (doubleFeed) {
    // The sensor value after the sheet is taken from this reply together with the scanner's
    // GetRevision answer; adding R gives the coefficient C, from which the new target is derived.
    const CMsgBuffer reply = scanner.Read99();
    result.sensorValue = DfdSensorValue({reply.GetData(), reply.GetSize()}, scanner.GetRevision());
    result.coefficient = result.sensorValue + result.revision;
    result.target = static_cast<uint16_t>(DfdTarget(result.coefficient, dfdTarget, receiveLight));
    // The receive light is set again to the same product and the new target replaces the default
    // one; the zero field set before the sheet stays as it was.
    dfdData.Set16(kDfdReceiveLight, static_cast<uint16_t>(receiveLight * dfdPaper));
    dfdData.Set16(kDfdTarget, result.target);
    ShowAdjustProgress("Saving DFD Data...");
    scanner.WriteDfdData(dfdData);
    WriteLog("Double Feed Detection Adjustment -->\n   Coefficient: %d\n  Target: %d\n", result.coefficient,
             result.target);
  }
  return result;
}

RegistDFDResult RegistAdjustment(CScanner& scanner, const LampAdjustStep& lampStep) {
  const int positions = IsThreePositionModel(scanner.GetModelName()) ? 3 : 1;
  // The model decides the position count, so this path always passes the 1-or-3 check.
  return RegistDFDAdjustment(scanner, true, false, positions, lampStep);
}

RegistDFDResult DFDAdjustment(CScanner& scanner, const LampAdjustStep& lampStep) {
  return RegistDFDAdjustment(scanner, false, true, 1, lampStep);
}
