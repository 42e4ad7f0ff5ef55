/*
 * Prepares the scanner for a paper-fed adjustment sheet and supplies the shared lamp step and
 * progress output. PreparePaperAdjustScan edits the scanner's record in place, then sends the scan
 * mode, object position and adjust-data commands in that order, and ends with the lamp step.
 * ShowAdjustProgress translates the text once and sends that same text to the screen and to the
 * log.
 */
#include "adjust/PaperAdjustSetup.h"

#include "adjust/CAdjustLineDecoder.h"
#include "adjust/CAnaproAdjustment.h"
#include "device/CCmdError.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

constexpr int32_t kAdjustResolution = 300;
// OBJECT POSITION code that checks a sheet can be taken.
constexpr uint8_t kPositionCheckSheet = 1;

}  // namespace

void PreparePaperAdjustScan(CScanner& scanner, const LampAdjustStep& lampStep) {
  tagSETTING& r = scanner.Record();
  r.xResolution = kAdjustResolution;
  r.yResolution = kAdjustResolution;
  r.length = scanner.GetMaxLength();
  scanner.Extras().sensorFormat = CAdjustLineDecoder::kFeederFormat;
  scanner.GetScanMode();
  r.duplex = 1;
  CCDB_DefineAddScanModeData addOn = scanner.BuildAddScanModePage();
  addOn.Set8(6, 1);
  scanner.DefineScanMode(addOn);
  scanner.ObjectPosition(kPositionCheckSheet);
  scanner.WriteAdjustData(scanner.BuildAdjustData());
  // An empty std::function tests false, so the default lamp step runs when the caller passes none.
  if (lampStep) {
    lampStep(scanner);
  } else {
    LampAndAnalogStep(scanner);
  }
}

void LampAndAnalogStep(CScanner& scanner) {
  if (!CAnaproAdjustment(scanner).AdjustLampAnapro()) throw CCmdError(Translate("Adjustment failed."));
}

void ShowAdjustProgress(const std::string& text) {
  const std::string shown = Translate(text);
  TheOperator().ProgressText(shown);
  WriteLog("%s\n", shown.c_str());
}
