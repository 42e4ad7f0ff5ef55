#pragma once
#include "check/CCheckProcStatusManager.h"

// Status of the ultrasonic sensor check.
class CUssStatusMessanger : public CCheckProcStatusManager {
public:
  using CCheckProcStatusManager::CCheckProcStatusManager;
};
