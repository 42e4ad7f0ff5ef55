/*
 * Runs the assembler thread's loop. It blocks on the raw queue, converts each data buffer into an
 * image strip, and keeps any partial line in pending_ for the next buffer. It applies setting
 * messages to its own copy of the record so the next converter sees them. It forwards page ends,
 * errors and other messages to the image queue and stops after forwarding the end message.
 * Bits-per-sample and bytes-per-line settings describe raw lines, so they are held back. Each
 * change re-arms geometrySent_, and the strip's own values go out before the next strip.
 */
#include "scan/CScanAssembler.h"

#include <exception>

#include <fmt/format.h>

#include "app/Operator.h"
#include "device/CCmdError.h"
#include "device/CMsgBuffer.h"
#include "platform/Translate.h"
#include "scan/CMessageLong.h"
#include "scan/CRawToImage.h"
#include "scan/CScanStream.h"
#include "scan/ScanCodes.h"

CScanAssembler::CScanAssembler(CScanStream& stream, const CSetting& setting, int layoutType)
    : stream_(stream), setting_(setting), layoutType_(layoutType) {}

int CScanAssembler::Run() {
  CMessageQueue& raw = stream_.RawQueue();
  CMessageQueue& images = stream_.ImageQueue();
  for (;;) {
    MessagePtr message = raw.Get(true);
    if (!message) continue;
    const int32_t type = message->GetType();
    try {
      if (type == kMsgBuffer) {
        // A buffer-typed message that is not a CMsgBuffer is dropped, not forwarded.
        if (const auto* buffer = dynamic_cast<const CMsgBuffer*>(message.get())) AssembleBuffer(*buffer);
        continue;
      }
      if (type == kMsgPageEnd) {
        // A page that is no whole number of lines: the rest stays pending, as the device
        // may still send the remainder with the next page.
        if (!pending_.IsEmpty())
          TheOperator().MessageBox(fmt::format("pData->GetSize() = {}", pending_.GetSize()), "", kMbOk);
        // The page end is forwarded without touching pending_.
        images.Post(std::move(message));
        continue;
      }
      if (type == kMsgEnd) {
        images.Post(std::move(message));
        break;
      }
      if (type == kMsgLong) {
        if (const auto* setting = dynamic_cast<const CMessageLong*>(message.get())) {
          setting_.Apply(*setting);
          // These two codes are swallowed; every other setting, after being applied, falls through
          // and is forwarded.
          if (setting->GetCode() == kSetBitsPerSample || setting->GetCode() == kSetBytesPerLine) {
            geometrySent_ = false;
            continue;
          }
        }
      }
      images.Post(std::move(message));
    } catch (const std::exception&) {
      // Whatever went wrong (memory, in practice) reaches the caller as an error; the
      // stream goes on so the job still ends.
      images.Post(std::make_unique<CCmdError>(Translate("Not enough memory.")));
    }
  }
  // A partial line still pending when the job ends is discarded.
  pending_.RemoveAll();
  return 0;
}

void CScanAssembler::AssembleBuffer(const CByteArray& incoming) {
  // The converter is rebuilt from the current setting copy for each buffer, so a geometry change
  // between buffers takes effect on the next one.
  const CRawToImage converter(setting_, layoutType_);
  std::unique_ptr<CMessageImage> strip = converter.Convert(pending_, incoming);
  CMessageQueue& images = stream_.ImageQueue();
  if (!strip) {
    images.Post(std::make_unique<CCmdError>(Translate("Not enough memory.")));
    return;
  }
  // Posting the strip's geometry ahead of the strip lets the collector read it before the first
  // strip of a new geometry.
  if (!geometrySent_) {
    geometrySent_ = true;
    images.Post(std::make_unique<CMessageLong>(kSetBitsPerSample, strip->GetBitsPerSample()));
    images.Post(std::make_unique<CMessageLong>(kSetBytesPerLine, strip->GetBytesPerLine()));
  }
  images.Post(std::move(strip));
}
