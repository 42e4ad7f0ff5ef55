#pragma once
#include "check/CCheckProcStatusManager.h"

// Status of the image sensor LED check.
class CCmosCheckStatusMessanger : public CCheckProcStatusManager {
public:
  using CCheckProcStatusManager::CCheckProcStatusManager;
};
