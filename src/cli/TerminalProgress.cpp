/*
 * Draws a label, a 30-cell bar, a percentage and the byte counts on one line, and redraws it after
 * a carriage return. Finish and the destructor end the line only if something was drawn.
 */
#include "cli/TerminalProgress.h"

#include <fmt/format.h>

#include <algorithm>

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::TerminalProgress(std::ostream& out, std::string label, bool enabled)
    : out_(out), label_(std::move(label)), enabled_(enabled) {}

TerminalProgress::~TerminalProgress() { Finish(); }

std::string TerminalProgress::Render(const std::string& label, uint64_t done, uint64_t total) {
  // Clamping keeps the bar within its width, and a total of 0 counts as complete. Example: done 50
  // of 200 gives 25% and 7 filled cells (50*30/200 rounded down).
  done = std::min(done, total);
  const uint64_t percent = total == 0 ? 100 : done * 100 / total;
  const int filled = total == 0 ? kBarWidth : static_cast<int>(done * kBarWidth / total);
  return fmt::format("{} [{}{}] {:3}%  {} of {} bytes", label, std::string(filled, '#'),
                     std::string(kBarWidth - filled, '.'), percent, done, total);
}

void TerminalProgress::Update(uint64_t done, uint64_t total) {
  if (!enabled_) return;
  std::string text = Render(label_, done, total);
  // Skipping unchanged text avoids rewriting the terminal on every small step.
  if (text == last_) return;
  out_ << '\r' << text << std::flush;
  last_ = std::move(text);
  drawn_ = true;
}

void TerminalProgress::Finish() {
  if (!drawn_) return;
  out_ << '\n' << std::flush;
  drawn_ = false;
}
