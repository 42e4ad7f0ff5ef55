/*
 * Runs the reader thread of a scan job, page by page. PageStart drains control messages until a
 * start, issues the page's scan commands and posts the page description to the raw queue. Buffers
 * are then read until the scanner's end-of-page flag, and PageEnd finishes the page and waits for
 * a continue or an end. With the preset flag set, the control queue is never read and the job is
 * one page long. Any failure posts an error and then the end message, so the assembler's loop
 * always stops.
 */
#include "scan/CScanReader.h"

#include <chrono>
#include <exception>
#include <limits>

#include "app/Operator.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessageRequest.h"
#include "scan/CScanStream.h"
#include "scan/RawLineBytes.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

namespace {

// Position code of the paper move a request asks for.
constexpr uint8_t kPickSheetPosition = 5;

// Scan kinds whose page commands include WRITE ADJUST DATA before SCAN.
bool SendsAdjustData(int32_t kind) { return kind == 253 || kind == 509 || kind == 510 || kind == 511; }

}  // namespace

CScanReader::CScanReader(CScanStream& stream) : stream_(stream), scanner_(stream.Scanner()) {}

int CScanReader::Run() {
  CMessageQueue& raw = stream_.RawQueue();
  try {
    // A false PageStart (an end message) skips straight to posting the end.
    while (PageStart()) {
      // The flag is cleared before and after reading, so a flag left from the last buffer does not
      // cut the next page short.
      scanner_.ClearEndOfPage();
      while (!scanner_.IsEndOfPage()) raw.Post(ReadOneBuffer(scanner_));
      scanner_.ClearEndOfPage();
      // PageEnd answers false under preset, so a preset job posts its end after one page.
      if (!PageEnd()) break;
    }
    raw.Post(std::make_unique<CMessageEnd>());
  } catch (const CCmdError& error) {
    // The error goes onto the raw queue so the assembler forwards it, and the end follows so the
    // assembler stops.
    raw.Post(std::make_unique<CCmdError>(error));
    raw.Post(std::make_unique<CMessageEnd>());
  } catch (const std::exception& failure) {
    // A link that broke (no command reached the device) ends the job like a failed
    // command, so the caller learns of it instead of waiting for ever.
    raw.Post(std::make_unique<CCmdError>(std::string(failure.what())));
    raw.Post(std::make_unique<CMessageEnd>());
  }
  return 0;
}

std::optional<uint8_t> CScanReader::WindowIdentifierFor(int32_t scanKind) {
  switch (scanKind) {
    case 0: return std::nullopt;
    // Kinds 253, 254, 510 and 511 all send window 254, and 509 sends 253. Other kinds are narrowed
    // to a byte: kind 300 sends 44.
    case 253:
    case 254:
    case 510:
    case 511: return 254;
    case 255: return 255;
    case 509: return 253;
    default: return static_cast<uint8_t>(scanKind);
  }
}

void CScanReader::IssueScanCommands(CScanner& scanner, bool& sendsSpecialParameter) {
  const tagSETTING& r = scanner.Record();
  scanner.DefineScanMode(scanner.BuildScanModePage());
  // Both windows are set whatever the scan kind.
  scanner.SetWindow(0);
  scanner.SetWindow(1);
  sendsSpecialParameter = SendsAdjustData(r.scanKind);
  if (sendsSpecialParameter) scanner.WriteAdjustData(scanner.BuildAdjustData());
  // The first argument is 2 for duplex and 1 for simplex.
  scanner.Scan(r.duplex ? 2 : 1, WindowIdentifierFor(r.scanKind));
}

std::unique_ptr<CMsgBuffer> CScanReader::ReadOneBuffer(CScanner& scanner) {
  auto buffer = std::make_unique<CMsgBuffer>(kReadLength);
  scanner.ReadImageData(*buffer);
  return buffer;
}

void CScanReader::FinishPage(CScanner& scanner) {
  try {
    // Only a command error is ignored; any other exception reaches Run's handlers.
    scanner.ReadSensorData16();
  } catch (const CCmdError&) {
    // The page is complete without it.
  }
}

bool CScanReader::PageStart() {
  CMessageQueue& raw = stream_.RawQueue();
  bool started = false;
  // Under preset this loop never runs. No commands are issued, only the page description is
  // posted, and the answer is true.
  while (!stream_.IsPreset()) {
    MessagePtr message = TakeControl();
    if (!message) continue;
    const int32_t type = message->GetType();
    if (type == kMsgStart) {
      started = true;
      break;
    }
    if (type == kMsgCmdError) {
      // Rethrowing a copy lets Run post the error and then the end.
      if (const auto* error = dynamic_cast<const CCmdError*>(message.get())) throw CCmdError(*error);
      continue;
    }
    if (type == kMsgEnd) return false;
    if (type == kMsgRequest) {
      Execute(*message);
      continue;
    }
    // A setting message is applied to the scanner's record and also forwarded, like every other
    // unhandled message.
    if (type == kMsgLong)
      if (const auto* setting = dynamic_cast<const CMessageLong*>(message.get())) scanner_.Apply(*setting);
    raw.Post(std::move(message));
  }
  // The preset flag is checked again because it may have been set while a take was waiting.
  if (started && !stream_.IsPreset()) {
    bool sendsSpecialParameter = false;
    IssueScanCommands(scanner_, sendsSpecialParameter);
    if (sendsSpecialParameter)
      raw.Post(std::make_unique<CMessageLong>(kSetSpecialReadParameter, scanner_.Record().specialReadParameter));
  }
  PostPageDescription();
  return true;
}

void CScanReader::PostPageDescription() {
  tagSETTING& r = scanner_.Record();
  // The line length is computed in 64 bits so that a value above the int32 range is caught before
  // narrowing.
  const int64_t lineBytes = RawBytesPerLine(r.samplesPerPixel, r.duplex != 0, r.bitsPerSample, r.width);
  if (lineBytes > std::numeric_limits<int32_t>::max())
    throw CCmdError(Translate("Software error"));
  // The record describes the page being read, so whoever looks at it afterwards (the
  // image builders) sees the lines as they came.
  r.bytesPerLine = static_cast<int32_t>(lineBytes);
  CMessageQueue& raw = stream_.RawQueue();
  raw.Post(std::make_unique<CMessageLong>(kSetScanKind, r.scanKind));
  raw.Post(std::make_unique<CMessageLong>(kSetXResolution, r.xResolution));
  raw.Post(std::make_unique<CMessageLong>(kSetYResolution, r.yResolution));
  raw.Post(std::make_unique<CMessageLong>(kSetWidth, r.width));
  raw.Post(std::make_unique<CMessageLong>(kSetLength, r.length));
  raw.Post(std::make_unique<CMessageLong>(kSetBitsPerSample, r.bitsPerSample));
  raw.Post(std::make_unique<CMessageLong>(kSetSamplesPerPixel, r.samplesPerPixel));
  // The assembler holds this one back and sends the strips' own bytes per line instead.
  raw.Post(std::make_unique<CMessageLong>(kSetBytesPerLine, static_cast<int32_t>(lineBytes)));
  raw.Post(std::make_unique<CMessageLong>(kSetReadMode, scanner_.GetReadMode()));
}

bool CScanReader::PageEnd() {
  FinishPage(scanner_);
  stream_.RawQueue().Post(std::make_unique<CMessagePageEnd>());
  // Under preset, the page end is posted and the job ends without reading control messages.
  if (stream_.IsPreset()) return false;
  while (!stream_.IsPreset()) {
    MessagePtr message = TakeControl();
    if (!message) continue;
    switch (message->GetType()) {
      case kMsgContinue: return true;
      case kMsgRequest: Execute(*message); break;
      case kMsgEnd: return false;
      case kMsgCmdError:
        if (const auto* error = dynamic_cast<const CCmdError*>(message.get())) throw CCmdError(*error);
        break;
      // Between pages, settings and any other messages are thrown away, not applied.
      default: break;  // discarded
    }
  }
  return false;
}

MessagePtr CScanReader::TakeControl() {
  // A caller may set the preset flag while the reader waits; a waiting take looks at it
  // now and then.
  constexpr std::chrono::milliseconds kPresetCheck{20};
  while (!stream_.IsPreset())
    if (std::optional<MessagePtr> message = stream_.ControlQueue().GetFor(kPresetCheck)) return std::move(*message);
  return nullptr;
}

void CScanReader::Execute(const CMessage& message) {
  const auto* request = dynamic_cast<const CMessageRequest*>(&message);
  if (!request) return;
  switch (request->GetCode()) {
    case kRequestMessageBox: TheOperator().MessageBox(request->GetText(), request->GetCaption(), kMbOk); break;
    // Moves the paper with position code 5.
    case kRequestObjectPosition: scanner_.ObjectPosition(kPickSheetPosition); break;
    default: break;
  }
}
