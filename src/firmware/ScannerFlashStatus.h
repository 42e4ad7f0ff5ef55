#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/CMsgBuffer.h"

class CMessageQueue;
class CScanner;

// The progress texts of the scanner's flash transfers. They go to the scanner's status-text
// queue (when the caller has one) as status texts and to the common log as "%s\n".

inline constexpr size_t kFlashChunkSize = 1024;

void PostScannerStatusText(CMessageQueue* statusTexts, const std::string& text);

// READ flash of one chunk, announced as "Read Flash :" with the chunk address and its offset
// within a part of total bytes. The reply is checked to hold the whole chunk: a shorter one
// throws CCmdError.
CMsgBuffer ReadFlashChunk(CScanner& scanner, uint32_t address, size_t length, size_t offset, size_t total,
                          CMessageQueue* statusTexts);

// WRITE flash of one chunk, announced as "Write Flash :" in the same way.
void WriteFlashChunk(CScanner& scanner, uint32_t address, const uint8_t* data, size_t length, size_t offset,
                     size_t total, CMessageQueue* statusTexts);
