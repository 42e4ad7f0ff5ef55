#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "device/CMsgBuffer.h"

class CMessage;
class CScanStream;
class CScanner;

// The reader thread of a scan job: takes the caller's control messages, issues the scan
// commands, reads the page's data buffers onto the raw queue and ends every job (also a
// failed one) with an end message. A command error becomes a message on the raw queue,
// followed by the end.
class CScanReader {
public:
  // Image data is read in transfers of this many bytes.
  static constexpr size_t kReadLength = 1'048'576;

  explicit CScanReader(CScanStream& stream);

  // The thread's body; answers 0.
  int Run();

  // The scan commands of a page from the scanner's setting record: DEFINE SCAN MODE, SET
  // WINDOW for windows 0 and 1, then by scan kind WRITE ADJUST DATA and SCAN.
  static void IssueScanCommands(CScanner& scanner, bool& sendsSpecialParameter);
  // The window identifier SCAN sends for a scan kind; nothing for kind 0 (windows 0 and 1).
  static std::optional<uint8_t> WindowIdentifierFor(int32_t scanKind);
  // One data buffer of up to kReadLength bytes; at the end of the page it is shortened to
  // what arrived and the scanner's end-of-page flag is set.
  static std::unique_ptr<CMsgBuffer> ReadOneBuffer(CScanner& scanner);
  // The READ of 16 bytes with data type 80h that follows every page; its failure is
  // ignored.
  static void FinishPage(CScanner& scanner);

private:
  bool PageStart();
  bool PageEnd();
  void PostPageDescription();
  void Execute(const CMessage& request);
  // The next control message, waiting; null (also for a posted null) once the preset flag
  // is set.
  std::unique_ptr<CMessage> TakeControl();

  CScanStream& stream_;
  CScanner& scanner_;
};
