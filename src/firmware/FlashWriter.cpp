/*
 * Runs the flash writer thread's loop over the command queue. On a scanner running its application
 * firmware, it may first erase one block of the first-erase range, picked by peeking at the queue.
 * It writes blocks until the first page end and compares them after it. Every step records
 * failedStep before the scanner command, so a failure caught in FlashWriter can name it.
 * FlashWriter turns every exception into a CCmdError, result 0, a cleared queue and an end
 * message. Both success and failure set the done event last.
 */
#include "firmware/FlashWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "app/Log.h"
#include "device/CTransportError.h"
#include "firmware/CAddressData.h"
#include "firmware/CFlashMap.h"
#include "firmware/CManualResetEvent.h"
#include "firmware/ScannerFlashStatus.h"
#include "platform/Translate.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageQueue.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// A revision starting with 'B' counts as boot firmware, and an empty revision counts as
// application firmware.
bool RunsApplicationFirmware(const CScanner& scanner) {
  const std::string& revision = scanner.GetRevision();
  return revision.empty() || revision[0] != 'B';
}

// The first block waiting in the queue that starts in the first-erase range, if any. The
// writer is the queue's only consumer, so what it peeks at stays in place.
std::optional<uint32_t> FirstEraseBlock(const CMessageQueue& queue, const CFlashMap& map) {
  // A null peek below the count is skipped. A null peek at or past the count ends the search.
  for (size_t i = 0;; ++i) {
    const CMessage* message = queue.Peek(i);
    if (message == nullptr) {
      if (i >= queue.GetCount()) return std::nullopt;
      continue;
    }
    if (message->GetType() != kMsgAddressData) continue;
    const auto& block = static_cast<const CAddressData&>(*message);
    if (map.IsFirstEraseAddress(block.GetAddress())) return block.GetAddress();
  }
}

void WriteBlock(FlashWriterJob& job, const CAddressData& block) {
  const uint32_t address = block.GetAddress();
  const size_t size = block.Data().GetSize();
  // The block is erased once as a whole, then written chunk by chunk. For example, 2500 bytes with
  // 1024-byte chunks go out as 1024, 1024 and 452.
  job.failedStep = fmt::format("erasing the block at {:08X}h", address);
  job.scanner.EraseFlash(address);
  for (size_t offset = 0; offset < size; offset += kFlashChunkSize) {
    const size_t length = std::min(kFlashChunkSize, size - offset);
    const uint32_t at = address + static_cast<uint32_t>(offset);
    job.failedStep = fmt::format("writing {:08X}h", at);
    job.scanner.WriteFlash(at, block.Data().GetData() + offset, length);
    WriteLog("Address : %Xh\n", at);
    // Progress is counted by the bytes of each chunk, so the written counter ends at the sum of
    // the block sizes.
    job.statusQueue.Post(std::make_unique<CMessageLong>(kCodeBytesWritten, static_cast<int32_t>(length)));
  }
}

void CompareBlock(FlashWriterJob& job, const CAddressData& block) {
  const uint32_t address = block.GetAddress();
  const size_t size = block.Data().GetSize();
  for (size_t offset = 0; offset < size; offset += kFlashChunkSize) {
    const size_t length = std::min(kFlashChunkSize, size - offset);
    const uint32_t at = address + static_cast<uint32_t>(offset);
    job.failedStep = fmt::format("reading back {:08X}h", at);
    const CMsgBuffer read = ReadFlashChunk(job.scanner, at, length, offset, size, job.statusTexts);
    const uint8_t* expected = block.Data().GetData() + offset;
    if (std::memcmp(read.GetData(), expected, length) != 0) {
      // memcmp has found a difference within length, so this scan stops inside the chunk.
      size_t first = 0;
      while (read.GetData()[first] == expected[first]) ++first;
      job.failedStep = fmt::format("comparing: first difference at {:08X}h", at + first);
      throw CCmdError(Translate("Data Compare Error"));
    }
    // Only chunks that compare equal are counted, so the compare counter stops at the failing
    // chunk.
    job.statusQueue.Post(std::make_unique<CMessageLong>(kCodeBytesCompared, static_cast<int32_t>(length)));
  }
}

// Runs the queue until the end message. Throws whatever a command throws.
void RunQueue(FlashWriterJob& job) {
  // This erase happens once, before any message is taken from the queue.
  if (RunsApplicationFirmware(job.scanner)) {
    if (const auto address = FirstEraseBlock(job.commandQueue, job.flashMap)) {
      job.failedStep = fmt::format("erasing the block at {:08X}h first", *address);
      job.scanner.EraseFlash(*address);
    }
  }
  bool comparing = false;
  for (;;) {
    // A null message is skipped and the loop waits again.
    MessagePtr message = job.commandQueue.Get(true);
    if (!message) continue;
    switch (message->GetType()) {
      case kMsgString:
        job.statusQueue.Post(std::move(message));
        break;
      case kMsgAddressData: {
        const auto& block = static_cast<const CAddressData&>(*message);
        if (comparing)
          CompareBlock(job, block);
        else
          WriteBlock(job, block);
        break;
      }
      // Once comparing is set it never goes back, so later page ends change nothing.
      case kMsgPageEnd:
        comparing = true;
        break;
      case kMsgEnd:
        // Clearing failedStep here leaves no step text after a successful run.
        job.failedStep.clear();
        job.statusQueue.Post(std::move(message));
        return;
      default:  // start and page start mark phases only
        break;
    }
  }
}

}  // namespace

int FlashWriter(FlashWriterJob& job) {
  try {
    RunQueue(job);
    // The pause comes before result and the done event, so the load thread waits through it too.
    std::this_thread::sleep_for(job.endWait);
    job.result = 1;
    job.doneEvent.Set();
    return 1;
  } catch (const CCmdError& error) {
    job.error = error;
  } catch (const CTransportError& error) {
    // Transport and other errors are wrapped into CCmdError with their text, so the loader reports
    // every writer failure the same way.
    job.error = CCmdError(std::string(error.what()));
  } catch (const std::exception& error) {
    job.error = CCmdError(std::string(error.what()));
  }
  WriteLog("Flash write failed while %s: %s\n", job.failedStep.c_str(), job.error->GetErrorText().c_str());
  job.result = 0;
  // Clearing the queue removes whatever the load thread posted after the failure, so no later
  // command reaches the scanner from it.
  job.commandQueue.Clear();
  job.statusQueue.Post(std::make_unique<CMessageEnd>());
  job.doneEvent.Set();
  return 0;
}
