/*
 * Runs the selected adjustment steps on one scanner in a fixed order: paper to the start position
 * (then out when ejectFirst is set), up to two connect checks, double feed, registration,
 * reference light, counter clear and scale rate. Each procedure goes through Step, which shows and
 * logs its translated progress text and throws for a missing procedure; Run stops at the first
 * step answering false.
 */
#include "adjust/AdjustmentStepList.h"

#include "app/Log.h"
#include "app/Operator.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// Object positions of the paper path.
constexpr uint8_t kPositionStart = 0;
constexpr uint8_t kPositionEject = 4;

}  // namespace

// Double feed, scale rate and eject stay off and stepNumber stays 0, so its progress texts carry
// no number.
AdjustmentSelection AdjustmentSelection::AllAdjustment() {
  AdjustmentSelection selection;
  selection.connectChecks = 1;
  selection.registration = true;
  selection.referenceLight = true;
  selection.counterClear = true;
  return selection;
}

std::string WithStepPrefix(int stepNumber, const std::string& text) {
  if (stepNumber == 0) return text;
  // For example step 3 with "Registration" gives "No.3", a blank line, then "Registration".
  return "No." + std::to_string(stepNumber) + "\n\n" + text;
}

CAdjustmentStepList::CAdjustmentStepList(CScanner& scanner, AdjustmentSelection selection,
                                         AdjustmentProcedures procedures)
    : scanner_(scanner), selection_(selection), procedures_(std::move(procedures)) {}

bool CAdjustmentStepList::Step(const char* progressText, const AdjustmentProcedures::Procedure& procedure) {
  if (progressText) {
    const std::string text = Translate(progressText);
    WriteLog("%s\n", text.c_str());
    TheOperator().ProgressText(text);
  }
  // A step this build has no procedure for must not pass for done.
  if (!procedure) throw CCmdError(Translate("This function is not available in this version of the tool."));
  return procedure(scanner_);
}

bool CAdjustmentStepList::Run() {
  scanner_.ObjectPosition(kPositionStart);
  if (selection_.ejectFirst) scanner_.ObjectPosition(kPositionEject);
  // A count above two still runs only two checks; zero or a negative count runs none.
  for (int i = 0; i < selection_.connectChecks && i < 2; ++i) {
    if (!Step("Check Sensor Connected...", procedures_.checkSensorConnected)) return false;
  }
  if (selection_.doubleFeed && !Step(nullptr, procedures_.doubleFeed)) return false;
  if (selection_.registration && !Step(nullptr, procedures_.registration)) return false;
  if (selection_.referenceLight && !Step(nullptr, procedures_.referenceLight)) return false;
  // Counter clear has no procedure and no failure answer: it is a direct call that can only throw.
  if (selection_.counterClear) scanner_.ClearCounters();
  if (selection_.scaleRate && !Step(nullptr, procedures_.scaleRate)) return false;
  return true;
}
