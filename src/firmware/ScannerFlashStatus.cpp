/*
 * Wraps the scanner's flash read and write for one chunk each, posting a progress text before the
 * command is sent; every text goes to the log, and also to the queue when one is given.
 */
#include "firmware/ScannerFlashStatus.h"

#include <fmt/format.h>

#include "app/Log.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/CMessageQueue.h"
#include "scanner/CScanner.h"

void PostScannerStatusText(CMessageQueue* statusTexts, const std::string& text) {
  // With a null queue the text is only logged.
  if (statusTexts) statusTexts->PostText(text);
  WriteLog("%s\n", text.c_str());
}

CMsgBuffer ReadFlashChunk(CScanner& scanner, uint32_t address, size_t length, size_t offset, size_t total,
                          CMessageQueue* statusTexts) {
  PostScannerStatusText(statusTexts, Translate("Read Flash :") +
                                         fmt::format("addres 0x{:x} , read {}/{}[byte]", address, offset, total));
  CMsgBuffer data = scanner.ReadFlash(address, length);
  // A longer reply is accepted; only a shorter one throws.
  if (data.GetSize() < length) {
    throw CCmdError(fmt::format("The scanner returned {} of {} flash bytes at {:08X}h.", data.GetSize(), length,
                                address));
  }
  return data;
}

void WriteFlashChunk(CScanner& scanner, uint32_t address, const uint8_t* data, size_t length, size_t offset,
                     size_t total, CMessageQueue* statusTexts) {
  PostScannerStatusText(statusTexts, Translate("Write Flash :") +
                                         fmt::format("addres 0x{:x} , write {}/{}[byte]", address, offset, total));
  scanner.WriteFlash(address, data, length);
}
