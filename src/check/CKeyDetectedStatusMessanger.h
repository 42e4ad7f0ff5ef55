#pragma once
#include "check/CCheckProcStatusManager.h"

// Status of the sensor and key check.
class CKeyDetectedStatusMessanger : public CCheckProcStatusManager {
public:
  using CCheckProcStatusManager::CCheckProcStatusManager;
};
