/*
 * Runs short sensor adjustment sequences on one scanner. Each step is announced through Progress,
 * which logs the translated text and shows it to the operator.
 */
#include "adjust/SensorAdjustmentSequences.h"

#include "adjust/CAnaproAdjustment.h"
#include "adjust/CBitAdjustment.h"
#include "adjust/CLightAdjustment.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// Translates once, so the log and the operator get the same text.
void Progress(const char* text) {
  const std::string shown = Translate(text);
  WriteLog("%s\n", shown.c_str());
  TheOperator().ProgressText(shown);
}

}  // namespace

// The scan mode is read before any step. The LED, Anapro and bit adjustments then run in that
// order, each on a new adjustment object, and a throw from one step skips the later ones.
void SensorAdjustmentOneMode(CScanner& scanner) {
  Progress("Sensor Adjustment Start...");
  scanner.GetScanMode();
  Progress("LED Adjustment...");
  CLightAdjustment(scanner).LEDAdjustment();
  Progress("Anapro Adjustment...");
  CAnaproAdjustment(scanner).AnaproAdjustment();
  Progress("Bit Adjustment...");
  CBitAdjustment(scanner).BitAdjustment();
}

void BitAdjustmentOnly(CScanner& scanner) {
  scanner.GetScanMode();
  Progress("Bit Adjustment...");
  CBitAdjustment(scanner).BitAdjustment();
}

void AnaproOnly(CScanner& scanner) { CAnaproAdjustment(scanner).RunAnaproAlone(); }

void LEDOnly(CScanner& scanner) { CLightAdjustment(scanner).RunLEDAlone(); }
