#include "firmware/BuildFlashBlocks.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "firmware/MotFile.h"
#include "platform/Translate.h"
#include "scan/CMessageQueue.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

uint64_t BuildFlashBlocks(const CFlashMap& map, CAddressDataList& records, CMessageQueue& commandQueue,
                          CMessageQueue& statusQueue, CAddressDataList& compareList) {
  uint64_t total = 0;
  // Bytes of each record placed so far: a record that spans two blocks is used up only
  // once both have taken their part.
  std::vector<uint64_t> placed(records.GetCount(), 0);

  for (size_t index = 0; map.BlockSize(index) != 0; ++index) {
    const uint32_t address = map.BlockAddress(index);
    auto block = std::make_unique<CAddressData>(address, nullptr, map.BlockSize(index));
    statusQueue.Post(std::make_unique<CMessageString>(
        kCodeStatusText, fmt::format("{} at {:08x}", Translate("Creating data..."), address)));

    // Every record is looked at for every block, even once the block is full: where
    // records overlap, the later one must still overwrite the earlier one.
    uint64_t blockPlaced = 0;
    std::vector<bool> usedUp(records.GetCount(), false);
    bool anyUsedUp = false;
    for (size_t i = 0; i < records.GetCount(); ++i) {
      CAddressData& record = records.GetAt(i);
      DecodeData(record);
      const size_t overlap = block->OverlapLength(record);
      if (overlap == 0) continue;
      block->MergeFrom(record);
      blockPlaced += overlap;
      placed[i] += overlap;
      if (placed[i] >= record.GetLength()) {
        usedUp[i] = true;
        anyUsedUp = true;
      }
    }
    if (anyUsedUp) {
      records.RemoveFlagged(usedUp);
      size_t kept = 0;
      for (size_t i = 0; i < usedUp.size(); ++i)
        if (!usedUp[i]) placed[kept++] = placed[i];
      placed.resize(kept);
    }

    if (blockPlaced == 0) continue;
    total += block->GetLength();
    compareList.Add(std::make_unique<CAddressData>(*block));
    commandQueue.Post(std::make_unique<CMessageString>(kCodeStatusText, Translate("Writing data...")));
    commandQueue.Post(std::move(block));
  }
  return total;
}
