/*
 * Prepares the open scanner, then runs the check wizard with the sensor, motor and firmware pages
 * in that order. A failed inquiry is only shown, while a scanner that is not ready ends the run
 * with 2 before any page starts. After the sheet closes, leftover scanner events are drained and
 * their errors dropped.
 */
#include "gui/wizard/RunBoardCheck.h"

#include <memory>
#include <vector>

#include "app/Log.h"
#include "check/CPspFirmwareVersionCheckPage.h"
#include "check/CPspMotorCheckPage.h"
#include "check/CPspSensorCheckPage.h"
#include "check/CResultSet.h"
#include "device/CCmdError.h"
#include "gui/framework/MessageBoxes.h"
#include "gui/wizard/CCheckWizardSheet.h"
#include "scanner/CScanner.h"

namespace {

constexpr int kPreparationFailed = 2;
constexpr uint8_t kInquiryLength = 48;

}  // namespace

int RunBoardCheck(CScanner& scanner) {
  try {
    scanner.Inquiry(kInquiryLength);
  } catch (const CCmdError& error) {
    // The model text from the opening still serves for the title.
    ShowMessageBox(nullptr, error.GetErrorText(), {}, kMbOk);
  }
  try {
    scanner.TestUnitReady();
  } catch (const CCmdError& error) {
    WriteLog("Board check: %s\n", error.GetErrorText().c_str());
    return kPreparationFailed;
  }

  CResultSet results;
  int result = 0;
  {
    std::vector<std::unique_ptr<CCheckTemplatePropertyPage>> pages;
    pages.push_back(std::make_unique<CPspSensorCheckPage>(results, scanner));
    pages.push_back(std::make_unique<CPspMotorCheckPage>(results, scanner));
    pages.push_back(std::make_unique<CPspFirmwareVersionCheckPage>(results, scanner));
    CCheckWizardSheet sheet(scanner, results, std::move(pages));
    result = sheet.DoModal();
  }
  try {
    scanner.DrainEvents();
  } catch (const CCmdError&) {
    // What the scanner still had to say no longer matters once the run is over.
  }
  return result;
}
