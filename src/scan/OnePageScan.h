#pragma once
#include <cstdint>
#include <memory>

#include "scan/CMessageImage.h"
#include "scan/CScanStream.h"

// What one page of a scan is asked with.
struct OnePageRequest {
  int32_t scanKind = 0;
  int32_t xResolution = 300;
  int32_t yResolution = 300;
  int32_t width = -1;   // -1: the maximum width
  int32_t length = -1;  // -1: the maximum length
  int32_t left = 0;
  int32_t top = 0;
  int32_t bitsPerSample = 8;
  int32_t samplesPerPixel = 1;
  // Read the sensor layout type from the service page first (byte 60).
  bool readLayoutType = false;
};

// The one-page scan request every scan of the tool goes through: starts the job's threads,
// posts the request's settings, a start and an end to the control queue, collects the
// page and ends the job (also when a command error is thrown, which is then thrown on).
// Answers the joined page, or null when the job ended without one. Both sides, when wanted,
// are set in the scanner's record beforehand.
std::unique_ptr<CMessageImage> ScanOnePage(CScanStream& stream, const OnePageRequest& request,
                                           const CScanStream::LineProgress& progress = {});
