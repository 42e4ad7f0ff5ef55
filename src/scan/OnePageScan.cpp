/*
 * Runs one page of a scan through the scan stream. It starts the threads, posts the request's
 * settings followed by a start and an end message to the control queue, and collects the joined
 * page. It ends the job on both success and failure.
 */
#include "scan/OnePageScan.h"

#include "device/CCmdError.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageStart.h"
#include "scan/ScanCodes.h"
#include "scanner/CScanner.h"

std::unique_ptr<CMessageImage> ScanOnePage(CScanStream& stream, const OnePageRequest& request,
                                           const CScanStream::LineProgress& progress) {
  CScanner& scanner = stream.Scanner();
  if (request.readLayoutType) {
    // Values above 3 are not layouts and leave the one in use.
    scanner.SetLineWidthMode(scanner.ReadServicePage().GetSensorVersionFirst());
  }
  // The caller's copy, taken before the reader starts changing the record.
  CSetting setting(scanner.Record());
  try {
    stream.StartScanThreads();
    CMessageQueue& control = stream.ControlQueue();
    // The order is needed. Resolutions come before width and length because their maximums derive
    // from them, and width and length come before left and top because centring uses them.
    const std::pair<int32_t, int32_t> settings[] = {
        {kSetScanKind, request.scanKind},   {kSetXResolution, request.xResolution},
        {kSetYResolution, request.yResolution}, {kSetWidth, request.width},
        {kSetLength, request.length},       {kSetLeft, request.left},
        {kSetTop, request.top},             {kSetBitsPerSample, request.bitsPerSample},
        {kSetSamplesPerPixel, request.samplesPerPixel}};
    for (const auto& [code, value] : settings) control.Post(std::make_unique<CMessageLong>(code, value));
    control.Post(std::make_unique<CMessageStart>());
    control.Post(std::make_unique<CMessageEnd>());
    // The page is collected against the copy taken before the threads started.
    std::unique_ptr<CMessageImage> image = stream.TakeImage(setting, progress);
    stream.EndScan();
    return image;
  } catch (...) {
    // Every exception, not only command errors, ends the job before it is thrown on.
    stream.EndScan();
    throw;
  }
}
