#pragma once
#include "app/CKdvArchiveLong.h"
#include "app/CKdvArchiveString.h"

// The scanner's persistent options, one persistent value each, in the order of the options
// table (COptions.cpp), which gives each its value name and default.
struct tagOPTIONS {
  CKdvArchiveLong sp1Target2;
  CKdvArchiveLong gainTarget2;
  CKdvArchiveLong gainTarget1;
  CKdvArchiveLong offsetTarget;
  CKdvArchiveLong sensorCheckLevelA;
  CKdvArchiveLong sensorCheckLevelB;
  CKdvArchiveString logFile;
  CKdvArchiveString checkerLogFile;
  CKdvArchiveLong sp1Max;
  CKdvArchiveLong sp1Min;
  CKdvArchiveLong gainMax;
  CKdvArchiveLong gainMin;
  CKdvArchiveLong offsetMax;
  CKdvArchiveLong offsetMin;
  CKdvArchiveLong sp1Default;
  CKdvArchiveLong gainDefault;
  CKdvArchiveLong offsetDefault;
  CKdvArchiveLong ledDefault;
  CKdvArchiveLong resistMax;
  CKdvArchiveLong resistDetectHeight;
  CKdvArchiveLong scaleMax;
  CKdvArchiveLong userScaleMax;
  CKdvArchiveLong xResolution;
  CKdvArchiveLong yResolution;
  CKdvArchiveLong windowWidthDefault;
  CKdvArchiveLong windowLengthDefault;
  CKdvArchiveLong scanningSide;
  CKdvArchiveLong sppDefaultValue;
  CKdvArchiveLong compoDefaultValue;
  CKdvArchiveLong rgbDefaultValue;
  // The double-feed defaults are loaded but never stored: a run cannot change them.
  CKdvArchiveLong dfdDefaultTarget;
  CKdvArchiveLong dfdDefaultThickness;
  CKdvArchiveLong dfdDefaultPaper;
  CKdvArchiveLong dfdDefaultReceiveLight;
  CKdvArchiveLong dfdDefaultTargetLightRange;
};
