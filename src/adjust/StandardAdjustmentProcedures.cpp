/*
 * Builds the standard adjustment procedure table, wrapping each adjustment as a callable that
 * takes the scanner and returns a success flag.
 */
#include "adjust/AdjustmentSelection.h"
#include "adjust/CPaperWait.h"
#include "adjust/CReferenceLightAdjustment.h"
#include "adjust/CheckSensorConnected.h"
#include "adjust/DFDPaperAdjustment.h"
#include "adjust/RegistDFDAdjustment.h"
#include "adjust/ScaleRateAdjustment.h"

AdjustmentProcedures StandardAdjustmentProcedures() {
  AdjustmentProcedures procedures;
  // Calls that have no result of their own return true here; doubleFeed and referenceLight pass
  // their own result on.
  procedures.checkSensorConnected = [](CScanner& scanner) {
    CheckSensorConnected(scanner);
    return true;
  };
  procedures.registration = [](CScanner& scanner) {
    RegistAdjustment(scanner);
    return true;
  };
  procedures.doubleFeed = [](CScanner& scanner) {
    // The paper wait object lives only for one double-feed call.
    CPaperWait wait(scanner);
    return DFDPaperAdjustment(scanner, wait);
  };
  procedures.referenceLight = [](CScanner& scanner) { return ReferenceLightAdjustment(scanner); };
  procedures.scaleRate = [](CScanner& scanner) {
    ScaleRateAdjustment(scanner);
    return true;
  };
  return procedures;
}
