/*
 * Declares the ultrasonic page's control ids, its template builder, and its start and draw steps.
 */
#pragma once
#include "gui/check/CAnalogPage.h"

// The ultrasonic double-feed sensor's page of the analog monitor ("USS").
class CAnalogUSSExDlg : public CAnalogPage {
public:
  static constexpr int kIdLampDetect = 1266;
  static constexpr int kIdLampByLevel = 1267;
  static constexpr int kIdLampByPhase = 1268;
  static constexpr int kIdLampDetectPaper = 1269;
  static constexpr int kIdTextSonic = 1270;
  static constexpr int kIdTextNoise = 1271;
  static constexpr int kIdTextDetectPaper = 1272;
  static constexpr int kIdBarNoise = 1273;
  static constexpr int kIdBarSonic = 1274;
  static constexpr int kIdBarDetectPaper = 1275;
  // The phase lamps use eight consecutive ids. Draw loops from First to Last, so the template's
  // eight phase pictures and these bounds must change together.
  static constexpr int kIdLampPhaseFirst = 1276;
  static constexpr int kIdLampPhaseLast = 1283;
  static constexpr int kIdGroupByLevel = 1284;
  static constexpr int kIdLabelSonic = 1285;
  static constexpr int kIdLabelNoise = 1286;

  CAnalogUSSExDlg();
  static DialogTemplate MakeTemplate();

protected:
  void OnStart() override;
  void Draw(const uint8_t* block) override;
};
