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
  // As shipped: the healthy device's gray adjustment (white reference at about 3000, dark
  // at about 10); a colour read with these values is about a third as bright.
  const uint8_t gain[2] = {62, 63};
  const uint16_t led[2] = {1160, 1180};
  for (size_t s = 0; s < 2; ++s) {
    const size_t side = s * 20;
    for (size_t i = 0; i < 3; ++i) {
      adjustData[side + i] = gain[s];
      adjustData[side + 4 + i] = 21;
      PutBe16(adjustData, side + 8 + 2 * i, led[s]);
    }
  }
  PutBe16(dfdData, 2, 107 * 150);
  PutBe16(dfdData, 4, 100);
  PutBe16(dfdData, 6, 96);
  for (uint16_t selector : {kRegistSetPositions, kRegistSetThreePositions, kRegistSetImprinter}) {
    registSets[selector] = std::vector<uint8_t>(RegistSetSize(selector), 0);
  }
}

}  // namespace sim
