/*
 * Writes an adjustment data file into the scanner's flash. The main function switches the scanner
 * into boot mode when needed, probes it, reads the whole file and cuts it to the adjustment
 * region. For each flash map block that overlaps the image, it calls WriteBlockPart, which erases,
 * writes in chunks, waits, reads back and compares. Each stage posts a status text and logs its
 * success.
 */
#include "firmware/WriteAdjustDataToScanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/Log.h"
#include "device/CCmdError.h"
#include "firmware/CAddressData.h"
#include "firmware/CFlashMap.h"
#include "firmware/ScannerFlashStatus.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

// The system's error text is cut to this length before it is thrown.
constexpr size_t kMaxErrorText = 255;

[[noreturn]] void Fail(std::string_view english) { throw CCmdError(Translate(english)); }

std::vector<uint8_t> ReadDataFile(const std::string& path) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    std::string text = std::strerror(errno);
    if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
    throw CCmdError(text);
  }
  WriteLog("AdjDataFile read OK\r\n");
  long size = -1;
  // The size comes from seeking to the end; a failed seek leaves -1, so the test below covers
  // empty files and files of unknown size.
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  std::rewind(file.get());
  if (size <= 0) Fail("no memory");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  WriteLog("make AdjData OK\r\n");
  // A short read counts as a failure.
  if (std::fread(data.data(), 1, data.size(), file.get()) < data.size()) Fail("adjust data file is not be read");
  WriteLog("read AdjDataFile OK\r\n");
  return data;
}

void WriteBlockPart(CScanner& scanner, uint32_t start, const uint8_t* part, size_t length,
                    CMessageQueue* statusTexts, const AdjustDataFlashTimings& timings) {
  PostScannerStatusText(statusTexts, Translate("Write Flash ..."));
  // The erase is issued for the part's start address before any chunk is written.
  scanner.EraseFlash(start);
  for (size_t offset = 0; offset < length; offset += kFlashChunkSize) {
    // The last chunk may be shorter: 2500 bytes go as 1024, 1024 and 452.
    const size_t chunk = std::min(kFlashChunkSize, length - offset);
    WriteFlashChunk(scanner, start + static_cast<uint32_t>(offset), part + offset, chunk, offset, length,
                    statusTexts);
  }
  WriteLog("write flash OK\r\n");

  PostScannerStatusText(statusTexts, Translate("Read Flash ..."));
  std::this_thread::sleep_for(timings.beforeReadBack);
  std::vector<uint8_t> read(length);
  for (size_t offset = 0; offset < length; offset += kFlashChunkSize) {
    const size_t chunk = std::min(kFlashChunkSize, length - offset);
    const CMsgBuffer reply =
        ReadFlashChunk(scanner, start + static_cast<uint32_t>(offset), chunk, offset, length, statusTexts);
    // ReadFlashChunk has already ensured the reply holds at least chunk bytes, so the copy stays
    // inside it.
    std::memcpy(read.data() + offset, reply.GetData(), chunk);
  }
  WriteLog("read flash OK\r\n");

  PostScannerStatusText(statusTexts, Translate("Compare data..."));
  if (std::memcmp(read.data(), part, length) != 0) Fail("adjust data file doesn't correspond with read data");
}

}  // namespace

void WriteAdjustDataToScanner(CScanner& scanner, const std::string& path, const CFlashMap* flashMap,
                              CMessageQueue* statusTexts, const AdjustDataFlashTimings& timings) {
  WriteLog("CScanner::WriteAdjustDataToScanner Start\r\n");
  if (!scanner.IsBootMode()) {
    WriteLog("change boot mode\r\n");
    PostScannerStatusText(statusTexts, Translate("Change Boot Mode..."));
    scanner.ChangeBootMode();
    scanner.SetBootMode(true);
    std::this_thread::sleep_for(timings.afterBootModeChange);
    WriteLog("change boot mode OK\r\n");
  }
  PostScannerStatusText(statusTexts, Translate("Touch Scanner..."));
  scanner.TestUnitReady();
  WriteLog("touch scanner OK\r\n");

  std::vector<uint8_t> bytes = ReadDataFile(path);
  // Anything beyond 80000h bytes is dropped.
  if (bytes.size() > kAdjustDataFlashSize) bytes.resize(kAdjustDataFlashSize);
  const CAddressData image(kAdjustDataFlashAddress, bytes.data(), bytes.size());

  if (!flashMap) Fail("no flash data");
  // The map ends at the first block of size 0.
  for (size_t index = 0; flashMap->BlockSize(index) != 0; ++index) {
    // A block record without data, used only to measure its overlap with the image.
    const CAddressData block(flashMap->BlockAddress(index), nullptr, flashMap->BlockSize(index));
    const size_t overlap = block.OverlapLength(image);
    if (overlap == 0) continue;
    // The later of the two beginnings; for a block at 10090000h, the data pointer moves 10000h
    // bytes into the image.
    const uint32_t start = std::max(block.GetAddress(), image.GetAddress());
    WriteBlockPart(scanner, start, image.Data().GetData() + (start - image.GetAddress()), overlap, statusTexts,
                   timings);
  }
  WriteLog("CScanner::WriteAdjustDataToScanner End\r\n");
}
