#pragma once
#include <string>

#include "adjust/AdjustmentSelection.h"

class CScanner;

// The adjustment window's worker when it has no procedure of its own: the paper to its start
// position, then each selected step in order, progress texts through the operator. Stops at
// the first step that fails; command errors are thrown to the caller.
class CAdjustmentStepList {
public:
  CAdjustmentStepList(CScanner& scanner, AdjustmentSelection selection, AdjustmentProcedures procedures);

  // True when every selected step succeeded.
  bool Run();

private:
  bool Step(const char* progressText, const AdjustmentProcedures::Procedure& procedure);

  CScanner& scanner_;
  AdjustmentSelection selection_;
  AdjustmentProcedures procedures_;
};

// "No.<n>\n\n" before a progress text while a numbered sequence runs; the text alone for 0.
std::string WithStepPrefix(int stepNumber, const std::string& text);
