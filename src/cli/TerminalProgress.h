#pragma once
#include <cstdint>
#include <ostream>
#include <string>

// A one-line progress bar for long transfers, redrawn in place on a terminal. When disabled
// (the stream is no terminal) it draws nothing, so redirected output stays clean.
class TerminalProgress {
public:
  TerminalProgress(std::ostream& out, std::string label, bool enabled);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Redraws only when the visible text changes.
  void Update(uint64_t done, uint64_t total);
  // Ends the line (also done by the destructor).
  void Finish();

  // The text of one state of the bar (without the carriage return).
  static std::string Render(const std::string& label, uint64_t done, uint64_t total);

private:
  std::ostream& out_;
  std::string label_;
  bool enabled_;
  bool drawn_ = false;
  std::string last_;
};
