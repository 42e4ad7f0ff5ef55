/*
 * Implements FirmwareProgressView. Show reacts to the changes of each status message, printing new
 * block lines on a plain stream or redrawing one terminal line through Draw, and Finish ends that
 * line. Block numbers come from CompleteBlocks over the loader's block list.
 */
#include "cli/commands/FirmwareProgressView.h"

#include <fmt/format.h>

#include "cli/TerminalProgress.h"

// Walks the blocks in order, summing their sizes: with blocks of 100 and 50 bytes, 99 bytes give
// 0, 120 give 1 and 150 give 2.
size_t FirmwareProgressView::CompleteBlocks(const std::vector<CFirmwareLoader::Block>& blocks, int64_t bytes) {
  size_t complete = 0;
  int64_t end = 0;
  for (const auto& block : blocks) {
    end += block.size;
    if (bytes < end) break;
    ++complete;
  }
  return complete;
}

void FirmwareProgressView::Show(const CFirmLoadProgress& progress, const CFirmLoadProgress::Changes& changes,
                                const std::vector<CFirmwareLoader::Block>& blocks) {
  // Once a compare change is seen, comparing_ stays set, so later write counts no longer redraw
  // the write bar.
  if (changes.compareText || changes.compared) comparing_ = true;
  if (!terminal_) {
    if (changes.loadingText) out_ << progress.GetLoadingText() << '\n';
    if (changes.compareText) out_ << progress.GetCompareText() << '\n';
    if (changes.written) PrintBlocks("Written", blocks, progress.GetWriteCount(), progress.GetRange(), writtenReported_);
    if (changes.compared)
      PrintBlocks("Compared", blocks, progress.GetCompareCount(), progress.GetRange(), comparedReported_);
    out_.flush();
    return;
  }

  const size_t count = blocks.size();
  if (comparing_) {
    if (!compareLineStarted_) {
      // The write bar stays on its own line; the compare bar starts below it.
      Finish();
      compareLineStarted_ = true;
    }
    // The number shown is the block in progress, one past the complete ones, capped at the block
    // count once all of them are done.
    const size_t current = std::min(CompleteBlocks(blocks, progress.GetCompareCount()) + 1, count);
    Draw(TerminalProgress::Render(fmt::format("Compare block {}/{}", current, count), progress.GetCompareCount(),
                                  progress.GetRange()));
  } else if (progress.GetWriteCount() > 0) {
    const size_t current = std::min(CompleteBlocks(blocks, progress.GetWriteCount()) + 1, count);
    Draw(TerminalProgress::Render(fmt::format("Write block {}/{}", current, count), progress.GetWriteCount(),
                                  progress.GetRange()));
  } else if (changes.loadingText) {
    Draw(progress.GetLoadingText());
  }
}

void FirmwareProgressView::PrintBlocks(const char* verb, const std::vector<CFirmwareLoader::Block>& blocks,
                                       int64_t bytes, int64_t range, size_t& reported) {
  const size_t complete = CompleteBlocks(blocks, bytes);
  // reported is a member passed by reference, so a block printed on one call is skipped on the
  // next.
  for (; reported < complete; ++reported) {
    const auto& block = blocks[reported];
    out_ << fmt::format("{} block {}/{} at {:08X}h ({} bytes), {} / {} bytes\n", verb, reported + 1, blocks.size(),
                        block.address, block.size, bytes, range);
  }
}

void FirmwareProgressView::Draw(const std::string& text) {
  // An unchanged text is not redrawn, so repeated messages cause no flicker.
  if (text == drawn_) return;
  // Blanks clear what a longer earlier text left on the line.
  const size_t pad = drawn_.size() > text.size() ? drawn_.size() - text.size() : 0;
  out_ << '\r' << text << std::string(pad, ' ') << std::flush;
  drawn_ = text;
}

void FirmwareProgressView::Finish() {
  // With nothing drawn there is no line to end, so calling Finish twice, or after no drawing,
  // prints nothing extra.
  if (drawn_.empty()) return;
  out_ << '\n' << std::flush;
  drawn_.clear();
}
