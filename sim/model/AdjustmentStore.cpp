#include "model/AdjustmentStore.h"

#include "model/ByteOrder.h"

namespace sim {

size_t AdjustmentStore::RegistSetSize(uint16_t selector) {
  switch (selector) {
    case kRegistSetPositions:
      return 6;
    case kRegistSetThreePositions:
      return 36;
    case kRegistSetImprinter:
      return 4;
    default:
      return 0;
  }
}

AdjustmentStore::AdjustmentStore() {
  // Factory-like starting values: mid-range gains and offsets, moderate LED drive.
  for (size_t side : {size_t{0}, size_t{20}}) {
    for (size_t i = 0; i < 3; ++i) {
      adjustData[side + i] = 100;
      adjustData[side + 4 + i] = 40;
    }
    PutBe16(adjustData, side + 8, 4200);
    PutBe16(adjustData, side + 10, 4100);
    PutBe16(adjustData, side + 12, 4300);
  }
  PutBe16(dfdData, 2, 107 * 150);
  PutBe16(dfdData, 4, 100);
  PutBe16(dfdData, 6, 96);
  for (uint16_t selector : {kRegistSetPositions, kRegistSetThreePositions, kRegistSetImprinter}) {
    registSets[selector] = std::vector<uint8_t>(RegistSetSize(selector), 0);
  }
}

}  // namespace sim
