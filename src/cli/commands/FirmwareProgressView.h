#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "firmware/CFirmLoadProgress.h"
#include "firmware/CFirmwareLoader.h"

// How `m410tool firmware` shows a load on stderr: on a terminal one line redrawn in place
// (status text, then a bar for the write phase and one for the compare phase, with bytes
// and blocks); otherwise plain lines: each status text, and each block once it is written
// and once it is compared.
class FirmwareProgressView {
public:
  FirmwareProgressView(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
  ~FirmwareProgressView() { Finish(); }
  FirmwareProgressView(const FirmwareProgressView&) = delete;
  FirmwareProgressView& operator=(const FirmwareProgressView&) = delete;

  void Show(const CFirmLoadProgress& progress, const CFirmLoadProgress::Changes& changes,
            const std::vector<CFirmwareLoader::Block>& blocks);
  // Ends a line drawn in place.
  void Finish();

  // How many of the blocks are complete once bytes of them (in order) are done.
  static size_t CompleteBlocks(const std::vector<CFirmwareLoader::Block>& blocks, int64_t bytes);

private:
  void Draw(const std::string& text);
  void PrintBlocks(const char* verb, const std::vector<CFirmwareLoader::Block>& blocks, int64_t bytes,
                   int64_t range, size_t& reported);

  std::ostream& out_;
  bool terminal_;
  bool comparing_ = false;
  bool compareLineStarted_ = false;
  size_t writtenReported_ = 0;
  size_t comparedReported_ = 0;
  std::string drawn_;
};
