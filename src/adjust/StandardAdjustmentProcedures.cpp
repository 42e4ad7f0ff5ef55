#include "adjust/AdjustmentSelection.h"

AdjustmentProcedures StandardAdjustmentProcedures() {
  AdjustmentProcedures procedures;
  return procedures;
}
