/*
 * Pulls one page out of a scan job's image queue and hands it back as a single image. TakeImage
 * first waits, skipping null entries, until a strip, a page end or a job end arrives; on the way
 * it applies setting messages and keeps the latest command error. It then copies each strip into a
 * CImageStripList until the page or job ends, and throws any kept error. Join then lays the
 * strips' bytes into one new image in arrival order, emptying the list. Memory or size failures
 * are thrown as the "Not enough memory." command error.
 */
#include "scan/CImageCollector.h"

#include <cstring>
#include <optional>

#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/CImageStripList.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageQueue.h"

namespace {

CCmdError NotEnoughMemory() { return CCmdError(Translate("Not enough memory.")); }

// Keeps an error taken from the stream (a copy; the message itself is deleted).
void KeepError(const CMessage& message, std::optional<CCmdError>& pending) {
  if (const auto* error = dynamic_cast<const CCmdError*>(&message)) pending = *error;
}

// One image of the strips' geometry and summed height holding their bytes in order.
std::unique_ptr<CMessageImage> Join(CImageStripList& strips) {
  auto joined = std::make_unique<CMessageImage>();
  const CImage* first = strips.GetFirst();
  // No strips, for example a page end that came before any strip, gives the default empty image
  // rather than null.
  if (!first) return joined;
  // A summed height beyond the 32-bit height field is reported as a memory failure.
  if (strips.GetTotalHeight() > INT32_MAX) throw NotEnoughMemory();
  const auto height = static_cast<int32_t>(strips.GetTotalHeight());
  if (!joined->DefineGeometry(first->GetWidth(), first->GetBytesPerLine(), height, first->GetBitsPerSample(),
                              first->GetSamplesPerPixel(), first->GetPlaneLayout()))
    throw NotEnoughMemory();
  // Lines of several planes take stride x height bytes, more than the definition holds.
  if (joined->GetStride() > joined->GetBytesPerLine() && !joined->SetHeight(height)) throw NotEnoughMemory();
  joined->SetResolution(first->GetXResolution(), first->GetYResolution());
  joined->SetAttribute(first->GetAttribute());
  // Checking this before any copy keeps the memcpy below inside the joined block.
  if (strips.GetTotalDataSize() > joined->GetDataSize()) throw NotEnoughMemory();
  uint64_t offset = 0;
  // RemoveHead moves each strip out, so the list is empty afterwards and the running offset places
  // every strip right after the one before.
  while (std::optional<CImage> strip = strips.RemoveHead()) {
    if (strip->GetDataSize() > 0) std::memcpy(joined->GetData() + offset, strip->GetData(), strip->GetDataSize());
    offset += strip->GetDataSize();
  }
  return joined;
}

}  // namespace

std::unique_ptr<CMessageImage> CImageCollector::TakeImage(const LineProgress& progress) {
  std::optional<CCmdError> pendingError;
  // Up to the first strip, page end or job end.
  MessagePtr message;
  for (;;) {
    message = images_.Get(true);
    if (!message) continue;
    const int32_t type = message->GetType();
    if (type == kMsgImage || type == kMsgPageEnd || type == kMsgEnd) break;
    if (type == kMsgCmdError) KeepError(*message, pendingError);
    else if (type == kMsgLong)
      if (const auto* setting = dynamic_cast<const CMessageLong*>(message.get())) setting_.Apply(*setting);
  }
  // The job ended before any strip or page end: the kept error is thrown, otherwise there is no
  // page to answer.
  if (message->GetType() == kMsgEnd) {
    if (pendingError) throw *pendingError;
    return nullptr;
  }

  CImageStripList strips;
  for (;;) {
    // A null entry gets type -1 and is passed over. Setting messages are no longer applied once
    // the page has started.
    const int32_t type = message ? message->GetType() : -1;
    if (type == kMsgImage) {
      const auto* strip = dynamic_cast<const CMessageImage*>(message.get());
      if (strip && !strips.Append(*strip)) pendingError = NotEnoughMemory();
      // Progress is reported after every strip message, even when its copy failed.
      if (progress) progress(strips.GetTotalHeight());
    } else if (type == kMsgPageEnd) {
      break;
    } else if (type == kMsgCmdError) {
      KeepError(*message, pendingError);
    } else if (type == kMsgEnd) {
      if (pendingError) throw *pendingError;
      // A job end with no error still joins and returns the strips gathered so far as the page.
      break;
    }
    message = images_.Get(true);
  }
  if (pendingError) throw *pendingError;
  return Join(strips);
}
