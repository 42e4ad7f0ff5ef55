#pragma once
#include "check/CCheckProcStatusManager.h"

// Status of the feed motor check.
class CMotorCheckStatusMessanger : public CCheckProcStatusManager {
public:
  using CCheckProcStatusManager::CCheckProcStatusManager;
};
