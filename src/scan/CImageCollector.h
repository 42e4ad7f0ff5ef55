#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "scan/CMessageImage.h"
#include "scan/CSetting.h"

class CMessageQueue;

// Takes the strips of one page from a scan job's image queue and joins them into one
// image (the caller's side of the stream).
//
// Setting messages on the way are applied to the caller's setting copy. An error of the
// job is kept and thrown when the job's end arrives, or when the page ends (a page that
// lost strips is not answered as if it were whole). Memory that cannot be had for a strip
// copy or for the joined page becomes the command error "Not enough memory.".
class CImageCollector {
public:
  using LineProgress = std::function<void(int64_t lines)>;

  CImageCollector(CMessageQueue& images, CSetting& setting) : images_(images), setting_(setting) {}

  // The joined page (owned by the caller), or null when the job ended without a page.
  // progress, when given, hears the lines collected so far after each strip.
  std::unique_ptr<CMessageImage> TakeImage(const LineProgress& progress = {});

private:
  CMessageQueue& images_;
  CSetting& setting_;
};
