#pragma once
#include <cstdint>

#include "firmware/CAddressDataList.h"
#include "firmware/CFlashMap.h"

class CMessageQueue;

// Turns the records of a firmware file into whole flash blocks. For every block of the map
// that any record touches, a block filled with FFh takes the records' bytes (later records
// win where records overlap) and goes to the command queue, announced by "Writing data...";
// a copy goes to the compare list. Each block index is announced on the status queue as
// "Creating data... at <address>". Records used up completely leave the record list;
// records outside every block are ignored.
//
// Returns the number of bytes to write: the sizes of the blocks sent. Throws
// CFirmwareFileError when a record cannot be decoded; what was sent before stays queued.
uint64_t BuildFlashBlocks(const CFlashMap& map, CAddressDataList& records, CMessageQueue& commandQueue,
                          CMessageQueue& statusQueue, CAddressDataList& compareList);
